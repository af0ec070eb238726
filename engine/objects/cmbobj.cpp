#include "engine/objects/cmbobj.h"

#include <algorithm>
#include <limits>

#include "engine/drawing/geometry.h"
#include "platform/archive.h"
#include "platform/numbers.h"

IMPLEMENT_FIGURE_CLASS(CCmbObj, CRectCom);

namespace {

// How many group records are being read inside each other right now. Reading runs on the
// GUI thread only, and every group that starts reading also ends (or throws) before its
// parent does.
int g_groupReadDepth = 0;

struct GroupReadDepth {
    GroupReadDepth() {
        if (++g_groupReadDepth > MAX_GROUP_NESTING) {
            --g_groupReadDepth;
            plat::ThrowArchive(plat::ArchiveException::Generic, "groups nested too deeply");
        }
    }
    ~GroupReadDepth() { --g_groupReadDepth; }
    GroupReadDepth(const GroupReadDepth&) = delete;
    GroupReadDepth& operator=(const GroupReadDepth&) = delete;
};

// A member's rectangle, flags and rotation while the group draws it in its place.
struct MemberState {
    CBaseCom& member;
    CRect rect;
    std::int32_t flags;
    std::int32_t rotation;
    explicit MemberState(CBaseCom& m) : member(m), rect(m.rect), flags(m.flags), rotation(m.rotation) {}
    ~MemberState() {
        member.rect = rect;
        member.flags = flags;
        member.rotation = rotation;
    }
    MemberState(const MemberState&) = delete;
    MemberState& operator=(const MemberState&) = delete;
};

}  // namespace

std::int32_t ScaleByReference(std::int32_t v, std::int32_t size, std::int32_t ref) {
    // A record may say 0, and a group or polyline that was never given a size says
    // NO_REF_SIZE: neither is a size to scale from.
    if (ref == 0 || ref == NO_REF_SIZE) return v;
    return plat::MulDiv(v, size, ref);
}

// The group keeps the rectangle figure's dialog rights for position, size and rotation
// only: it has no line, shadow, fill or text of its own.
CCmbObj::CCmbObj() { flags = (flags & (OF_PROPDIALOG | OF_POSITION | OF_SIZE | OF_ROTATE)) | OF_ROTATE | OF_FLIP; }

CCmbObj::~CCmbObj() { ClearChildren(); }

void CCmbObj::ClearChildren() {
    children.clear();
    refWidth = NO_REF_SIZE;
    refHeight = NO_REF_SIZE;
}

void CCmbObj::AddChild(std::unique_ptr<CBaseCom> member) {
    if (member) children.push_back(std::move(member));
}

std::vector<std::unique_ptr<CBaseCom>> CCmbObj::TakeChildren() {
    std::vector<std::unique_ptr<CBaseCom>> out = std::move(children);
    children.clear();
    return out;
}

CRect CCmbObj::MemberBox(const CBaseCom& figure) {
    CPoint corners[4];
    GetRotatedCorners(figure.rect, corners[0], corners[1], corners[2], corners[3], figure.rotation);
    CRect box;
    GetPointsBounds(corners, 4, box);
    return box;
}

void CCmbObj::GroupMembers(std::vector<std::unique_ptr<CBaseCom>> figures) {
    std::erase(figures, nullptr);
    if (figures.empty()) return;
    CRect box{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
              std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
    bool allLocked = true;
    for (const auto& f : figures) {
        if (!(f->flags & OF_ROTATE)) flags &= ~OF_ROTATE;
        if (!(f->flags & OF_FLIP)) flags &= ~OF_FLIP;
        if (!(f->flags & OF_LOCKED)) allLocked = false;
        const CRect b = MemberBox(*f);
        box.left = std::min(box.left, b.left);
        box.top = std::min(box.top, b.top);
        box.right = std::max(box.right, b.right);
        box.bottom = std::max(box.bottom, b.bottom);
    }
    for (auto& f : figures) {
        const std::int64_t dx = -std::int64_t{box.left}, dy = -std::int64_t{box.top};
        f->rect = CRect{plat::SaturateInt(f->rect.left + dx), plat::SaturateInt(f->rect.top + dy),
                        plat::SaturateInt(f->rect.right + dx), plat::SaturateInt(f->rect.bottom + dy)};
        children.push_back(std::move(f));
    }
    rect = box;
    refWidth = plat::SaturateInt(box.Width());
    refHeight = plat::SaturateInt(box.Height());
    if (allLocked)
        flags |= OF_LOCKED;
    else
        flags &= ~OF_LOCKED;
}

MemberPlacement CCmbObj::PlaceMember(const CBaseCom& member) const {
    const std::int32_t W = plat::SaturateInt(rect.Width());
    const std::int32_t H = plat::SaturateInt(rect.Height());
    std::int32_t cx = plat::Mid(member.rect.left, member.rect.right);
    std::int32_t cy = plat::Mid(member.rect.top, member.rect.bottom);
    std::int32_t w = plat::SaturateInt(member.rect.Width());
    std::int32_t h = plat::SaturateInt(member.rect.Height());
    // Each axis on its own: a reference width without a height (or the other way round)
    // scales only the axis it belongs to.
    cx = ScaleByReference(cx, W, refWidth);
    w = ScaleByReference(w, W, refWidth);
    cy = ScaleByReference(cy, H, refHeight);
    h = ScaleByReference(h, H, refHeight);
    if (flags & OF_MIRROR_H) cx = plat::SaturateInt(std::int64_t{W} - cx);
    if (flags & OF_MIRROR_V) cy = plat::SaturateInt(std::int64_t{H} - cy);
    CPoint p{plat::SaturateInt(std::int64_t{rect.left} + cx), plat::SaturateInt(std::int64_t{rect.top} + cy)};
    RotatePoint(Centre(), p, rotation);

    MemberPlacement placed;
    const std::int64_t left = std::int64_t{p.x} - w / 2;
    const std::int64_t top = std::int64_t{p.y} - h / 2;
    placed.rect = CRect{plat::SaturateInt(left), plat::SaturateInt(top), plat::SaturateInt(left + w),
                        plat::SaturateInt(top + h)};
    placed.flags = member.flags ^ (flags & (OF_MIRROR_H | OF_MIRROR_V));
    placed.rotation = member.rotation;
    if (member.flags & OF_ROTATE) placed.rotation = plat::SaturateInt(std::int64_t{member.rotation} + rotation);
    return placed;
}

void CCmbObj::Serialize(plat::Archive& ar) {
    if (ar.IsStoring()) {
        CRectCom::Serialize(ar);
        plat::ByteWriter& w = ar.writer();
        w.i32(refWidth);
        w.i32(refHeight);
        w.i32(static_cast<std::int32_t>(children.size()) - 1);
        for (const auto& member : children) {
            w.i32(member->TypeCode());
            member->Serialize(ar);
        }
        return;
    }

    ClearChildren();
    const GroupReadDepth depth;
    CRectCom::Serialize(ar);
    plat::ByteReader& r = ar.reader();
    refWidth = r.i32();
    refHeight = r.i32();
    // Nothing is reserved by the count: every member must bring its own bytes, so a count
    // larger than the record ends in the archive exception of a record that ran out.
    const std::int64_t count = std::int64_t{r.i32()} + 1;
    for (std::int64_t i = 0; i < count; ++i) {
        const RuntimeClassRecord* cls = FindClassByTypeCode(r.i32());
        if (!cls) plat::ThrowArchive(plat::ArchiveException::Generic, "group member of an unknown class");
        std::unique_ptr<CBaseCom> member = cls->CreateObject();
        if (!member) plat::ThrowArchive(plat::ArchiveException::Generic, "group member not created");
        member->Serialize(ar);
        children.push_back(std::move(member));
    }
}

void CCmbObj::DrawMembers(ViewDrawContext& ctx) {
    // Members keep their stacking order inside the group: ascending layer, equal layers in
    // the order they were added.
    std::vector<CBaseCom*> order;
    order.reserve(children.size());
    for (const auto& m : children) order.push_back(m.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const CBaseCom* a, const CBaseCom* b) { return a->layer < b->layer; });

    const CRect groupRect = ctx.rect;
    for (CBaseCom* member : order) {
        const MemberState saved(*member);
        const MemberPlacement placed = PlaceMember(*member);
        member->rect = placed.rect;
        member->flags = placed.flags;
        member->rotation = placed.rotation;

        ViewDrawContext memberCtx = ctx;
        const std::int64_t left = std::int64_t{groupRect.left} + placed.rect.left - rect.left;
        const std::int64_t top = std::int64_t{groupRect.top} + placed.rect.top - rect.top;
        memberCtx.rect = CRect{plat::SaturateInt(left), plat::SaturateInt(top),
                               plat::SaturateInt(left + placed.rect.Width()),
                               plat::SaturateInt(top + placed.rect.Height())};
        member->OnMessage(OM_DRAW, &memberCtx, nullptr);
    }
}

int CCmbObj::OnMessage(int code, void* param, void* result) {
    if (code == OM_DRAW) {
        if (auto* ctx = static_cast<ViewDrawContext*>(param)) DrawMembers(*ctx);
        return 0;
    }
    return CRectCom::OnMessage(code, param, result);
}

int CCmbObj::NestingDepth(const CBaseCom& figure) {
    const auto* group = dynamic_cast<const CCmbObj*>(&figure);
    if (!group) return 0;
    int deepest = 0;
    for (const auto& child : group->children) deepest = std::max(deepest, NestingDepth(*child));
    return deepest + 1;
}
