// The popup commands of the view. A command from the menu first checks its enabling rule;
// the figure sets call the handlers directly, so every handler checks again what it needs.
// Every handler works only on the selected figures that are on the current page.
#include "engine/drawing/geometry.h"
#include "engine/objects/basecom.h"
#include "engine/objects/cmbobj.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_menu.h"
#include "platform/numbers.h"
#include "platform/ui/clipboard.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

// Figures come from files and the clipboard with any coordinates: sums saturate.
std::int32_t Add(std::int64_t a, std::int64_t b) { return plat::SaturateInt(a + b); }

CRect Moved(const CRect& r, std::int64_t dx, std::int64_t dy) {
    // Each edge saturates on its own, so near the 32-bit limit a figure loses size instead of
    // wrapping round to the far side. An edge at 2147483600 moved by 100 stops at 2147483647,
    // while the opposite edge still travels the full 100.
    return {Add(r.left, dx), Add(r.top, dy), Add(r.right, dx), Add(r.bottom, dy)};
}

// The figures in ascending layer order, equal layers in the order given.
std::vector<CBaseCom*> ByLayer(std::vector<CBaseCom*> figures) {
    // The sort is stable so that figures sharing a layer do not change places among themselves
    // when a command puts them back on the page.
    std::stable_sort(figures.begin(), figures.end(),
                     [](const CBaseCom* a, const CBaseCom* b) { return a->layer < b->layer; });
    return figures;
}

}  // namespace

// ---------------------------------------------------------------- dispatch

bool CViewWnd::IsCommandEnabled(int id) {
    // Only figures on the current page count, so a selection entry that is not on it enables
    // nothing.
    const std::size_t n = SelectedOnPage().size();
    switch (id) {
    case ID_VIEW_PROPERTIES:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_CLEAR:
    case ID_LAYER_TOP:
    case ID_LAYER_BOTTOM:
    case ID_MOVE_UP:
    case ID_MOVE_DOWN:
    case ID_MOVE_LEFT:
    case ID_MOVE_RIGHT:
    case ID_BOTTOM_UP:
    case ID_BOTTOM_DOWN:
    case ID_RIGHT_LEFT:
    case ID_RIGHT_RIGHT:
    case ID_ROTATE_LEFT:
    case ID_ROTATE_RIGHT:
    case ID_FLIP_H:
    case ID_FLIP_V:
    case ID_GROUP:
    case ID_UNGROUP:
    case ID_LOCK:
    case ID_UNLOCK:
        return n >= 1;
    case ID_ALIGN_TOP:
    case ID_ALIGN_LEFT:
    case ID_ALIGN_BOTTOM:
    case ID_ALIGN_RIGHT:
    case ID_SAME_WIDTH:
    case ID_SAME_HEIGHT:
        // Aligning needs the reference figure and at least one other to change.
        return n >= 2;
    case ID_EDIT_PASTE:
        return ClipboardHasObjects();
    case ID_VIEW_SELECTALL:
    case ID_ZOOM_10:
    case ID_ZOOM_25:
    case ID_ZOOM_50:
    case ID_ZOOM_100:
    case ID_ZOOM_150:
    case ID_ZOOM_200:
    case ID_ZOOM_300:
    case ID_VIEW_PAGES:
        return true;
    case ID_VIEW_JUMP:
        // The count is tested first because front() on an empty vector is undefined.
        return n == 1 && FindLinkedPage(SelectedOnPage().front()) != nullptr;
    default:
        return false;
    }
}

// An unknown id is refused by the rule's default branch, so false does not tell a disabled command
// from one that is not the view's.
bool CViewWnd::RunCommand(int id) {
    if (!IsCommandEnabled(id)) return false;
    return ExecuteCommand(id);
}

// The result says only that the id is known. A handler that finds nothing to do, or a copy that
// fails, still ends in true.
bool CViewWnd::ExecuteCommand(int id) {
    switch (id) {
    case ID_VIEW_PROPERTIES: OnProperties(); break;
    case ID_EDIT_CUT: CutSelection(); break;
    case ID_EDIT_COPY: CopySelection(); break;
    case ID_EDIT_PASTE: PasteObjects(); break;
    case ID_EDIT_CLEAR: DeleteSelection(); break;
    case ID_VIEW_SELECTALL: SelectAll(); break;
    case ID_LAYER_TOP: ChangeLayer(true); break;
    case ID_LAYER_BOTTOM: ChangeLayer(false); break;
    // The numbers must match the switch in AlignSelection, which gives up without changing a
    // figure when it meets a code it does not have.
    case ID_ALIGN_TOP: AlignSelection(1); break;
    case ID_ALIGN_LEFT: AlignSelection(2); break;
    case ID_ALIGN_BOTTOM: AlignSelection(7); break;
    case ID_ALIGN_RIGHT: AlignSelection(8); break;
    case ID_SAME_WIDTH: AlignSelection(5); break;
    case ID_SAME_HEIGHT: AlignSelection(6); break;
    // In NudgeSelection the odd codes move the whole figure and the even codes move just its
    // bottom or right edge.
    case ID_MOVE_UP: NudgeSelection(3); break;
    case ID_MOVE_DOWN: NudgeSelection(1); break;
    case ID_MOVE_LEFT: NudgeSelection(5); break;
    case ID_MOVE_RIGHT: NudgeSelection(7); break;
    case ID_BOTTOM_UP: NudgeSelection(4); break;
    case ID_BOTTOM_DOWN: NudgeSelection(2); break;
    case ID_RIGHT_LEFT: NudgeSelection(6); break;
    case ID_RIGHT_RIGHT: NudgeSelection(8); break;
    case ID_ROTATE_LEFT: RotateSelection(-900); break;
    case ID_ROTATE_RIGHT: RotateSelection(900); break;
    case ID_FLIP_H: FlipSelection(OF_MIRROR_H); break;
    case ID_FLIP_V: FlipSelection(OF_MIRROR_V); break;
    case ID_GROUP: GroupSelection(); break;
    case ID_UNGROUP: UngroupSelection(); break;
    case ID_LOCK: LockSelection(true); break;
    case ID_UNLOCK: LockSelection(false); break;
    case ID_ZOOM_10: SetZoom(10); break;
    case ID_ZOOM_25: SetZoom(25); break;
    case ID_ZOOM_50: SetZoom(50); break;
    case ID_ZOOM_100: SetZoom(100); break;
    case ID_ZOOM_150: SetZoom(150); break;
    case ID_ZOOM_200: SetZoom(200); break;
    case ID_ZOOM_300: SetZoom(300); break;
    case ID_VIEW_PAGES: ShowPageManager(); break;
    case ID_VIEW_JUMP: JumpToLinkedPage(); break;
    default: return false;
    }
    return true;
}

// ---------------------------------------------------------------- selection helpers

std::vector<CBaseCom*> CViewWnd::SelectedOnPage() const {
    // The page's addresses go into a set first, so the cost grows with page plus selection and not
    // with their product. Selection entries are compared by address and not dereferenced. The
    // result is a separate vector, which lets callers empty or rebuild the selection while they
    // still work through it.
    std::vector<CBaseCom*> out;
    if (!currentPage_ || selection_.empty()) return out;
    std::unordered_set<const CBaseCom*> onPage;
    onPage.reserve(currentPage_->Objects().size());
    for (const auto& o : currentPage_->Objects()) onPage.insert(o.get());
    out.reserve(selection_.size());
    for (CBaseCom* o : selection_)
        if (onPage.count(o)) out.push_back(o);
    return out;
}

// Parking has to come before the clearing, or there would be nothing left to park. The figures
// argument must not be the view's own Selection(), because that vector is emptied before the
// argument is read. Without a current page the selection simply ends empty. No repaint is
// requested here.
void CViewWnd::SelectSet(const std::vector<CBaseCom*>& figures, bool save) {
    if (save) SaveSelection();
    selection_.clear();
    selectedSet_.clear();
    if (!currentPage_) return;
    std::unordered_set<const CBaseCom*> onPage;
    onPage.reserve(currentPage_->Objects().size());
    for (const auto& o : currentPage_->Objects()) onPage.insert(o.get());
    for (CBaseCom* o : figures) {
        // The set being built doubles as the duplicate filter: A, B, A gives the selection A, B,
        // with the first occurrence deciding the place.
        if (!onPage.count(o) || selectedSet_.count(o)) continue;
        selection_.push_back(o);
        selectedSet_.insert(o);
    }
}

void CViewWnd::LetGoOf(const std::unordered_set<const CBaseCom*>& leaving) {
    if (leaving.empty()) return;
    // The capture is given up first, so call this while the leaving figures still exist and, as
    // the grouping commands do, before they are detached from the page.
    if (captureHolder_ && leaving.count(captureHolder_)) ReleaseObjectCapture();
    if (hovered_.object && leaving.count(hovered_.object)) hovered_ = {};
    // Parked figures are matched by address alone, which is enough here because the leaving
    // figures are still alive and no other figure can share their address.
    std::erase_if(savedSelection_, [&](const FigureRef& r) { return leaving.count(r.object) != 0; });
    std::erase_if(selection_, [&](CBaseCom* o) { return leaving.count(o) != 0; });
    // The set and the vector describe the same selection and must lose the same entries, or
    // IsSelected and Selection would disagree.
    std::erase_if(selectedSet_, [&](const CBaseCom* o) { return leaving.count(o) != 0; });
}

// ---------------------------------------------------------------- dialogs

void CViewWnd::OnProperties() {
    if (!currentPage_ || SelectedOnPage().empty() || !dialogPort_) return;
    dialogPort_->ShowProperties(*this);
}

void CViewWnd::ShowPageManager() {
    if (dialogPort_) dialogPort_->ShowPageManager(*this);
}

// ---------------------------------------------------------------- clipboard

bool CViewWnd::CopySelection() {
    const std::vector<CBaseCom*> which = SelectedOnPage();
    if (which.empty()) return false;
    plat::ByteWriter w;
    try {
        // The archive lives only inside the try block, so it is finished with the writer before
        // the bytes are taken from it.
        plat::Archive ar(w);
        // Record after record, in selection order, with nothing around them.
        for (CBaseCom* o : which) o->Serialize(ar);
    } catch (const std::exception&) {
        return false;  // the clipboard keeps what it had
    }
    const plat::Bytes& block = w.data();
    // SetClipboardObjects takes its length as an int, so a larger block is refused here rather
    // than cut short by the cast below.
    if (block.empty() || block.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    return SetClipboardObjects(block.data(), static_cast<int>(block.size()));
}

void CViewWnd::CutSelection() {
    // The figures go only when their copy is safe on the clipboard.
    if (CopySelection()) DeleteSelection();
}

void CViewWnd::PasteObjects() {
    if (!currentPage_) return;
    RegisterViewFormat();
    const std::optional<plat::Bytes> block = plat::ClipboardViewMark();
    if (!block || block->empty()) return;
    PasteBlock(block->data(), block->size());
}

// The work goes in two stages: the whole block is read into pasted, and only when it has been
// accepted are the selection and the page touched. A refusal therefore just destroys the figures
// read so far.
int CViewWnd::PasteBlock(const std::uint8_t* bytes, std::size_t size) {
    if (!currentPage_ || (!bytes && size)) return -1;
    // The block comes from outside: every record passes the document reader's own checks,
    // and a block that holds anything but whole records and zero padding is refused whole,
    // so the page is never left with part of a damaged paste.
    std::vector<std::unique_ptr<CBaseCom>> pasted;
    // The end of the last whole record. It advances only after a successful read, so bytes
    // consumed by a failed attempt still count as the tail examined below.
    std::size_t end = 0;
    {
        plat::ByteReader r(bytes, size);
        plat::Archive ar(r);
        while (end < size) {
            std::unique_ptr<CBaseCom> o = ReadObjectFromArchive(ar);
            if (!o) break;
            pasted.push_back(std::move(o));
            end = r.position();
        }
    }
    // With 100 bytes whose last whole record ends at 96, four zero bytes are accepted as padding,
    // while a nonzero byte at 98 refuses the paste, including the records already read.
    for (std::size_t i = end; i < size; ++i)
        if (bytes[i] != 0) return -1;

    // Both minimums start at the largest 32-bit value, so the first figure replaces them. They are
    // 64-bit to keep the differences below from overflowing.
    std::int64_t left = std::numeric_limits<std::int32_t>::max();
    std::int64_t top = std::numeric_limits<std::int32_t>::max();
    for (const auto& o : pasted) {
        left = std::min<std::int64_t>(left, o->rect.left);
        top = std::min<std::int64_t>(top, o->rect.top);
    }
    // The pasted group's top-left corner lands 20 mm inside the visible top-left corner.
    const CPoint origin = GetScrollOrigin(true);
    // One shift serves the whole group, so the figures keep their distances. With the visible
    // corner at x 1000 and the leftmost figure at 300, dx is 900 and that figure lands at 1200,
    // which is 200 units of 0.1 mm inside.
    const std::int64_t dx = std::int64_t{origin.x} - left + 200;
    const std::int64_t dy = std::int64_t{origin.y} - top + 200;
    RemoveFromSelection(nullptr);
    const int count = static_cast<int>(pasted.size());
    for (auto& o : pasted) {
        o->rect = Moved(o->rect, dx, dy);
        // The plain pointer is taken before ownership passes to the page, since o is empty after
        // the move.
        CBaseCom* raw = o.get();
        currentPage_->AddObject(std::move(o));
        selection_.push_back(raw);
        selectedSet_.insert(raw);
        InvalidateObject(raw);
    }
    UpdateScrollRanges();
    return count;
}

void CViewWnd::SelectAll() {
    if (!currentPage_) return;
    // The selection follows the page's list order, so after this command the last figure in the
    // list is the reference for AlignSelection.
    selection_.clear();
    selectedSet_.clear();
    selection_.reserve(currentPage_->Objects().size());
    for (const auto& o : currentPage_->Objects()) {
        selection_.push_back(o.get());
        selectedSet_.insert(o.get());
    }
    viewport()->update();
}

// ---------------------------------------------------------------- layers

void CViewWnd::ChangeLayer(bool toTop) {
    // Takes the selected figures out, gives them new layers and adds them again in ascending layer
    // order, so they keep their order among themselves in both directions.
    const std::vector<CBaseCom*> which = SelectedOnPage();
    if (which.empty()) return;
    for (CBaseCom* o : which) InvalidateObject(o);
    // The moved figures come out, then the page is laid out again in one pass, so a large
    // selection stays linear.
    std::vector<std::unique_ptr<CBaseCom>> moved = currentPage_->DetachObjects(which);
    // Ownership is looked up by address, so the order in which DetachObjects hands the figures
    // back does not matter.
    std::unordered_map<const CBaseCom*, std::unique_ptr<CBaseCom>> owned;
    owned.reserve(moved.size());
    for (auto& o : moved) owned.emplace(o.get(), std::move(o));
    const std::vector<CBaseCom*> order = ByLayer(which);

    if (toTop) {
        // Only the figures left on the page are measured. The start value of 0 also covers an
        // empty page: if everything was selected, the lowest moved figure gets layer 1.
        std::int64_t highest = 0;
        for (const auto& o : currentPage_->Objects()) highest = std::max<std::int64_t>(highest, o->layer);
        const std::int64_t lowest = order.front()->layer;
        for (CBaseCom* o : order) {
            // All moved figures rise by the same amount, which keeps the gaps between them. With 5
            // the highest remaining layer and selected layers 2 and 4, the shift is 4 and they
            // become 6 and 8.
            o->layer = Add(o->layer, highest - lowest + 1);
            currentPage_->AddObject(std::move(owned[o]));
        }
    } else {
        std::vector<std::unique_ptr<CBaseCom>> rest;
        const int n = currentPage_->ObjectCount();
        rest.reserve(static_cast<std::size_t>(n));
        while (currentPage_->ObjectCount() > 0) rest.push_back(currentPage_->DetachObject(currentPage_->ObjectCount() - 1));
        for (CBaseCom* o : order) {
            // Every moved figure gets layer 0, so their order among themselves now rests only on
            // the order of these AddObject calls.
            o->layer = 0;
            currentPage_->AddObject(std::move(owned[o]));
        }
        // The rest was taken off from the last figure to the first, so walking it backwards
        // restores the original order. These figures keep their layers.
        for (auto it = rest.rbegin(); it != rest.rend(); ++it) currentPage_->AddObject(std::move(*it));
    }
    for (CBaseCom* o : order) InvalidateObject(o);
}

// ---------------------------------------------------------------- geometry

void CViewWnd::AlignSelection(int type) {
    const std::vector<CBaseCom*> which = SelectedOnPage();
    if (which.size() < 2) return;
    // The figure selected last is the reference and stays as it is. Being locked does not stop it
    // from serving as one, whereas locked figures among the others are skipped.
    const CRect ref = which.back()->rect;
    for (std::size_t i = 0; i + 1 < which.size(); ++i) {
        CBaseCom* o = which[i];
        if (o->flags & OF_LOCKED) continue;
        CRect r = o->rect;
        const std::int64_t w = std::int64_t{r.right} - r.left;
        const std::int64_t h = std::int64_t{r.bottom} - r.top;
        switch (type) {
        // The edge cases carry the old height or width along: a figure from 300 to 350 aligned to
        // a top of 100 becomes 100 to 150. Codes 5 and 6 keep the left or top edge and take over
        // the reference's size.
        case 1: r.top = ref.top; r.bottom = Add(ref.top, h); break;
        case 2: r.left = ref.left; r.right = Add(ref.left, w); break;
        case 7: r.bottom = ref.bottom; r.top = Add(ref.bottom, -h); break;
        case 8: r.right = ref.right; r.left = Add(ref.right, -w); break;
        case 5: r.right = Add(r.left, std::int64_t{ref.right} - ref.left); break;
        case 6: r.bottom = Add(r.top, std::int64_t{ref.bottom} - ref.top); break;
        default: return;
        }
        SetObjectRect(o, r);
    }
    UpdateScrollRanges();
}

void CViewWnd::NudgeSelection(int type) {
    const std::vector<CBaseCom*> which = SelectedOnPage();
    if (which.empty()) return;
    // One device pixel at the current zoom.
    const CSize px = DPtoLP(CSize{1, 1});
    // The direction comes from the type code alone, so any sign the mapping gives the step is
    // dropped.
    const std::int64_t dx = std::abs(std::int64_t{px.cx});
    const std::int64_t dy = std::abs(std::int64_t{px.cy});
    for (CBaseCom* o : which) {
        CRect r = o->rect;
        switch (type) {
        case 1: r = Moved(r, 0, dy); break;
        case 3: r = Moved(r, 0, -dy); break;
        case 7: r = Moved(r, dx, 0); break;
        case 5: r = Moved(r, -dx, 0); break;
        case 2: r.bottom = Add(r.bottom, dy); break;
        case 4: r.bottom = Add(r.bottom, -dy); break;
        case 8: r.right = Add(r.right, dx); break;
        case 6: r.right = Add(r.right, -dx); break;
        default: return;
        }
        SetObjectRect(o, r);
    }
    UpdateScrollRanges();
}

void CViewWnd::RotateSelection(int by) {
    const std::vector<CBaseCom*> which = SelectedOnPage();
    if (which.empty()) return;
    for (CBaseCom* o : which) {
        // Figures without the rotate flag are passed over, and the others in the selection still
        // turn.
        if (!(o->flags & OF_ROTATE)) continue;
        InvalidateObject(o);
        // The wrap at 3600 keeps a rotation of 0 to 3599 in that range: 300 turned by -900 gives
        // -600 and becomes 3000, and 3000 turned by 900 gives 3900 and becomes 300.
        std::int64_t a = std::int64_t{o->rotation} + by;
        if (by < 0 && a < 0) a += 3600;
        if (by > 0 && a >= 3600) a -= 3600;
        o->rotation = plat::SaturateInt(a);
        InvalidateObject(o);
    }
    UpdateScrollRanges();
}

void CViewWnd::FlipSelection(std::int32_t bit) {
    const std::vector<CBaseCom*> which = SelectedOnPage();
    if (which.empty()) return;
    for (CBaseCom* o : which) {
        if (!(o->flags & OF_FLIP)) continue;
        InvalidateObject(o);
        // The bit is toggled, so running the same flip twice restores the figure.
        o->flags ^= bit;
        InvalidateObject(o);
    }
    UpdateScrollRanges();
}

void CViewWnd::LockSelection(bool lock) {
    for (CBaseCom* o : SelectedOnPage()) {
        // The figure is invalidated before and after the flag changes, as the other handlers do
        // around a visible change.
        InvalidateObject(o);
        if (lock)
            o->flags |= OF_LOCKED;
        else
            o->flags &= ~OF_LOCKED;
        // The handles change colour.
        InvalidateObject(o);
    }
}

// ---------------------------------------------------------------- grouping

void CViewWnd::GroupSelection() {
    // A single figure can be grouped too. Nothing has been changed when the nesting check below
    // returns, so a refused grouping leaves page and selection as they were.
    const std::vector<CBaseCom*> which = SelectedOnPage();
    if (which.empty()) return;
    // A group one level deeper than the reader takes would save a document that cannot be
    // opened again, so grouping stops there.
    for (const CBaseCom* o : which)
        if (CCmbObj::NestingDepth(*o) >= MAX_GROUP_NESTING) return;
    auto group = std::make_unique<CCmbObj>();
    const std::vector<CBaseCom*> order = ByLayer(which);
    // The old areas are marked for repainting while the figures are still on the page with their
    // own rectangles.
    for (CBaseCom* o : order) InvalidateObject(o);
    LetGoOf(std::unordered_set<const CBaseCom*>(which.begin(), which.end()));
    std::vector<std::unique_ptr<CBaseCom>> detached = currentPage_->DetachObjects(which);
    std::unordered_map<const CBaseCom*, std::unique_ptr<CBaseCom>> owned;
    owned.reserve(detached.size());
    for (auto& o : detached) owned.emplace(o.get(), std::move(o));
    std::vector<std::unique_ptr<CBaseCom>> members;
    members.reserve(order.size());
    // Members enter the group in ascending layer order, whatever order they were selected in.
    for (CBaseCom* o : order) members.push_back(std::move(owned[o]));
    group->GroupMembers(std::move(members));
    CBaseCom* raw = group.get();
    currentPage_->AddObject(std::move(group));
    // LetGoOf has already dropped the members. This clears whatever else the selection held, so
    // that the new group ends up as the only selected figure.
    RemoveFromSelection(nullptr);
    AddToSelection(raw, false);
    UpdateScrollRanges();
}

void CViewWnd::UngroupSelection() {
    const std::vector<CBaseCom*> which = SelectedOnPage();
    if (which.empty()) return;
    // Groups are dissolved from the lowest layer up, so members of a lower group stay below those
    // of a higher one. The list is built before the selection is emptied on the next line.
    const std::vector<CBaseCom*> order = ByLayer(which);
    RemoveFromSelection(nullptr);
    // The highest layer is taken while the groups are still on the page, so released members come
    // to lie above everything that was there.
    std::int64_t top = 0;
    for (const auto& o : currentPage_->Objects()) top = std::max<std::int64_t>(top, o->layer);
    // A figure counts as a group only when both its type code and its C++ type agree, which is
    // what makes the static_cast below valid. Other selected figures stay on the page but are no
    // longer selected.
    std::vector<CBaseCom*> groups;
    for (CBaseCom* o : order)
        if (o->TypeCode() == CCmbObj::classRecord.typeCode && dynamic_cast<CCmbObj*>(o)) groups.push_back(o);
    if (groups.empty()) return;
    for (CBaseCom* g : groups) InvalidateObject(g);
    LetGoOf(std::unordered_set<const CBaseCom*>(groups.begin(), groups.end()));
    // The groups leave the page in one pass and are deleted once their members are out.
    std::vector<std::unique_ptr<CBaseCom>> detached = currentPage_->DetachObjects(groups);
    std::unordered_map<const CBaseCom*, CCmbObj*> byAddress;
    for (auto& g : detached) byAddress.emplace(g.get(), static_cast<CCmbObj*>(g.get()));
    for (CBaseCom* o : groups) {
        CCmbObj* g = byAddress[o];
        std::vector<CBaseCom*> members;
        for (const auto& c : g->Children()) members.push_back(c.get());
        members = ByLayer(std::move(members));
        std::unordered_map<const CBaseCom*, MemberPlacement> placed;
        // Placements are worked out for all members while the group still holds them and before
        // any member's rectangle or flags are overwritten.
        for (CBaseCom* c : members) placed.emplace(c, g->PlaceMember(*c));
        std::vector<std::unique_ptr<CBaseCom>> taken = g->TakeChildren();
        std::unordered_map<const CBaseCom*, std::unique_ptr<CBaseCom>> owned;
        for (auto& c : taken) owned.emplace(c.get(), std::move(c));
        for (CBaseCom* c : members) {
            const MemberPlacement& p = placed[c];
            c->rect = p.rect;
            // The counter runs on across groups. With 7 the highest layer, a first group of two
            // gives 8 and 9 and the next group starts at 10. At the 32-bit maximum it stops rising
            // and further members share that layer.
            top = std::min<std::int64_t>(top + 1, std::numeric_limits<std::int32_t>::max());
            c->layer = static_cast<std::int32_t>(top);
            // The lock comes from the group alone: a member's own lock is dropped, and a locked
            // group leaves all its members locked.
            c->flags = (p.flags & ~OF_LOCKED) | (g->flags & OF_LOCKED);
            if (c->flags & OF_ROTATE) {
                // The group's turn is added to the member's own. Two values below 3600 sum to at
                // most 7198, so one subtraction is enough: 3000 plus 900 becomes 300.
                std::int64_t a = std::int64_t{c->rotation} + g->rotation;
                if (a >= 3600) a -= 3600;
                c->rotation = plat::SaturateInt(a);
            }
            currentPage_->AddObject(std::move(owned[c]));
            AddToSelection(c, true);
        }
    }
    UpdateScrollRanges();
}

// ---------------------------------------------------------------- zoom and pages

void CViewWnd::SetZoom(int percent) {
    if (!currentPage_) return;
    // The page stores tenths of a percent, so 25 is kept as 250 and 100 as 1000. Both axes get the
    // same value.
    currentPage_->zoomY = plat::SaturateInt(std::int64_t{percent} * 10);
    currentPage_->zoomX = currentPage_->zoomY;
    viewport()->update();
    UpdateScrollRanges();
}

void CViewWnd::JumpToLinkedPage() {
    // The menu offers this only for exactly one selected figure. Called directly with several, the
    // first one selected decides.
    const std::vector<CBaseCom*> which = SelectedOnPage();
    if (which.empty()) return;
    // A name that matches no page leaves the view where it is, instead of on no page.
    const int index = FindLinkedPageIndex(which.front());
    if (index >= 0) SelectPage(index);
}
