/*
 * Applies one operation to a whole group of figures: position and size, angle, font, text colour,
 * a program, or a view command run with the group as the selection. A member is held as a pointer
 * plus a serial number, and operations go through ValidMembers, which matches both with the live
 * figures first. Rectangle, font, colour and program changes reach the CRichGraph members found by
 * RichMembers, while the angle applies to other figures too. The plain field setters do not
 * repaint, so RefreshMembers has to follow them. FigureSetTable owns the sets of the whole process
 * and hands them out by numeric id.
 */
#include "engine/view/figure_set.h"

#include "engine/objects/richgraph.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_menu.h"
#include "platform/mapping.h"
#include "platform/numbers.h"

#include <exception>
#include <unordered_map>
#include <unordered_set>

namespace {

// Members are checked against the live figures of every page of the view at each use: a
// figure that left its page, or another figure now at its address, is not a member.
std::unordered_map<const CBaseCom*, std::uint64_t> LiveFigures(CViewWnd& view) {
    std::unordered_map<const CBaseCom*, std::uint64_t> live;
    const CViewPageList& pages = view.PageList();
    std::size_t total = 0;
    for (int i = 0; i < pages.Count(); ++i) total += pages.PageAt(i)->Objects().size();
    live.reserve(total);
    for (int i = 0; i < pages.Count(); ++i)
        for (const auto& o : pages.PageAt(i)->Objects()) live.emplace(o.get(), o->SerialNumber());
    return live;
}

// The figures of the page the view shows; none without a view or a page.
std::unordered_set<const CBaseCom*> ShownFigures(CViewWnd* view) {
    std::unordered_set<const CBaseCom*> shown;
    CViewPage* page = view ? view->CurrentPage() : nullptr;
    if (!page) return shown;
    shown.reserve(page->Objects().size());
    for (const auto& o : page->Objects()) shown.insert(o.get());
    return shown;
}

// In logical units: SetDeviceRect adds it after DPtoLP, GetDeviceRect subtracts it before LPtoDP.
CPoint ScrollOrigin(const CViewWnd& view) { return view.GetScrollOrigin(true); }

// Runs one member's part of an operation; a failure there counts against that member only.
template <class F>
bool ForMember(F&& f) {
    try {
        return f();
    } catch (const std::exception&) {
        // Exceptions not derived from std::exception still pass through to the caller.
        return false;
    }
}

// Built on the first call, so the table exists even for a caller that runs during static
// initialisation.
std::unordered_map<std::uintptr_t, std::unique_ptr<CFigureSet>>& Sets() {
    static std::unordered_map<std::uintptr_t, std::unique_ptr<CFigureSet>> sets;
    return sets;
}

}  // namespace

CFigureSet::CFigureSet(CViewWnd* view) : view_(view) {}

CFigureSet::~CFigureSet() = default;

// Does not take ownership and does not look for duplicates: a figure added twice is stored twice
// and ValidMembers returns it twice.
bool CFigureSet::AddMember(CBaseCom* figure) {
    if (!figure) return false;
    members_.push_back(FigureRef::Of(figure));
    return true;
}

// A position out of range gives an empty reference. The result is not matched with the live
// figures, so its object pointer may be stale.
FigureRef CFigureSet::MemberAt(int position) const {
    if (position < 0 || position >= Count()) return {};
    return members_[static_cast<std::size_t>(position)];
}

// Gives the count that remains and stays at 0 once there. Reaching 0 does not take the set out of
// the table; that is a separate Remove call.
int CFigureSet::Release() {
    if (refCount_ <= 0) return 0;
    return --refCount_;
}

// Returns live members in the order they were added. Stale entries are skipped, not erased, so
// Count() can be larger than the size of this result.
std::vector<CBaseCom*> CFigureSet::ValidMembers() const {
    std::vector<CBaseCom*> out;
    CViewWnd* view = View();
    if (!view || members_.empty()) return out;
    const auto live = LiveFigures(*view);
    out.reserve(members_.size());
    for (const FigureRef& m : members_) {
        // The stored pointer serves as a lookup key and is not dereferenced, since its figure may
        // be gone. If a member with serial 7 was deleted and a figure with serial 9 now sits at
        // its address, the lookup succeeds but the serial test rejects it.
        auto it = live.find(m.object);
        if (it != live.end() && it->second == m.serial) out.push_back(m.object);
    }
    return out;
}

std::vector<CRichGraph*> CFigureSet::RichMembers() const {
    std::vector<CRichGraph*> out;
    for (CBaseCom* o : ValidMembers())
        if (auto* rich = dynamic_cast<CRichGraph*>(o)) out.push_back(rich);
    return out;
}

CBaseCom* CFigureSet::FirstMember() const {
    const std::vector<CBaseCom*> valid = ValidMembers();
    return valid.empty() ? nullptr : valid.front();
}

// ---------------------------------------------------------------- per member

bool CFigureSet::SetLeft(std::int32_t x) {
    // Success means that a live member exists: a set without any CRichGraph still gives true and
    // changes nothing. The other rectangle, font and colour setters follow the same rule.
    if (ValidMembers().empty()) return false;
    for (CRichGraph* o : RichMembers()) {
        // The right edge goes first because it needs the old left. With left 100, right 600 and x
        // 250 it becomes 600 + 250 - 100 = 750, keeping the width of 500. The sum is 64-bit and
        // clamped, so the width can change only at the ends of the int range.
        o->rect.right = plat::SaturateInt(std::int64_t{o->rect.right} + x - o->rect.left);
        o->rect.left = x;
    }
    return true;
}

bool CFigureSet::SetTop(std::int32_t y) {
    if (ValidMembers().empty()) return false;
    for (CRichGraph* o : RichMembers()) {
        o->rect.bottom = plat::SaturateInt(std::int64_t{o->rect.bottom} + y - o->rect.top);
        o->rect.top = y;
    }
    return true;
}

bool CFigureSet::SetWidth(std::int32_t w) {
    if (ValidMembers().empty()) return false;
    // The left edge stays put. A negative width is not rejected and places right to the left of
    // left.
    for (CRichGraph* o : RichMembers()) o->rect.right = plat::SaturateInt(std::int64_t{o->rect.left} + w);
    return true;
}

bool CFigureSet::SetHeight(std::int32_t h) {
    if (ValidMembers().empty()) return false;
    for (CRichGraph* o : RichMembers()) o->rect.bottom = plat::SaturateInt(std::int64_t{o->rect.top} + h);
    return true;
}

bool CFigureSet::SetDeviceRect(const CRect& device) {
    CViewWnd* view = View();
    if (!view) return false;
    CPoint corners[2] = {{device.left, device.top}, {device.right, device.bottom}};
    view->DPtoLP(corners, 2);
    const CPoint origin = ScrollOrigin(*view);
    const CRect logical{plat::SaturateInt(std::int64_t{corners[0].x} + origin.x),
                        plat::SaturateInt(std::int64_t{corners[0].y} + origin.y),
                        plat::SaturateInt(std::int64_t{corners[1].x} + origin.x),
                        plat::SaturateInt(std::int64_t{corners[1].y} + origin.y)};
    if (ValidMembers().empty()) return false;
    // Each rich member gets the same rectangle, so several of them end up on top of each other.
    for (CRichGraph* o : RichMembers()) o->rect = logical;
    return true;
}

// Answers for the first live member alone: if that one is not a CRichGraph the result is false,
// even when later members are. A null device just asks whether there is a rectangle.
bool CFigureSet::GetDeviceRect(CRect* device) const {
    CViewWnd* view = View();
    CBaseCom* first = FirstMember();
    if (!view || !first || !dynamic_cast<CRichGraph*>(first)) return false;
    const CPoint origin = ScrollOrigin(*view);
    CPoint corners[2] = {
        {plat::SaturateInt(std::int64_t{first->rect.left} - origin.x), plat::SaturateInt(std::int64_t{first->rect.top} - origin.y)},
        {plat::SaturateInt(std::int64_t{first->rect.right} - origin.x),
         plat::SaturateInt(std::int64_t{first->rect.bottom} - origin.y)}};
    view->LPtoDP(corners, 2);
    if (device) *device = CRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return true;
}

bool CFigureSet::SetAngle(std::int32_t angle) {
    const std::vector<CBaseCom*> members = ValidMembers();
    if (members.empty()) return false;
    // Brings the angle into 0..3599. The remainder keeps the sign of the dividend, so -450 stays
    // -450 here and becomes 3150 below, while 4000 gives 400.
    std::int32_t a = angle % 3600;
    if (a < 0) a += 3600;
    for (CBaseCom* o : members) o->rotation = a;
    return true;
}

bool CFigureSet::GetAngle(std::int32_t* angle) const {
    CBaseCom* first = FirstMember();
    // Without a live member this writes 0, which is also a real angle; the return value tells them
    // apart.
    if (angle) *angle = first ? first->rotation : 0;
    return first != nullptr;
}

bool CFigureSet::SetFaceName(std::string_view gbk) {
    if (ValidMembers().empty()) return false;
    for (CRichGraph* o : RichMembers()) SetLogFontFaceName(o->font, gbk);
    return true;
}

bool CFigureSet::SetFontSize(std::int32_t points) {
    if (ValidMembers().empty()) return false;
    // A negative lfHeight asks for character height rather than cell height: 12 points at 96 dpi
    // gives 12 * 96 / 72 = 16, stored as -16. Negating in 64 bits avoids overflow at the lowest
    // int.
    const std::int32_t height = plat::SaturateInt(-std::int64_t{plat::MulDiv(points, plat::ScreenDpi(), 72)});
    for (CRichGraph* o : RichMembers()) o->font.lfHeight = height;
    return true;
}

bool CFigureSet::SetFigureTextColor(std::uint32_t colour) {
    if (ValidMembers().empty()) return false;
    for (CRichGraph* o : RichMembers()) o->textColor = colour;
    return true;
}

bool CFigureSet::SetFontStyle(int style, bool on) {
    if (ValidMembers().empty()) return false;
    for (CRichGraph* o : RichMembers()) {
        // An unknown style changes nothing, yet the call still returns true.
        switch (style) {
        case 1: o->font.lfWeight = on ? 700 : 0; break;
        case 2: o->font.lfItalic = on ? 1 : 0; break;
        case 3: o->font.lfUnderline = on ? 1 : 0; break;
        case 4: o->font.lfStrikeOut = on ? 1 : 0; break;
        default: break;
        }
    }
    return true;
}

bool CFigureSet::RefreshMembers() {
    CViewWnd* view = View();
    if (!view || ValidMembers().empty()) return false;
    const auto shown = ShownFigures(view);
    // Figures on other pages have no place on the screen to repaint.
    for (CRichGraph* o : RichMembers())
        if (shown.count(o)) view->InvalidateObject(o);
    return true;
}

bool CFigureSet::SetMembersProgram(const std::uint8_t* bytes, std::size_t length) {
    if (ValidMembers().empty()) return false;
    // Not null here, because ValidMembers gives nothing without a view.
    CViewWnd* view = View();
    const auto shown = ShownFigures(view);
    bool all = true;
    for (CRichGraph* o : RichMembers()) {
        // The call stands left of && so that a failure does not stop the loop: if the second of
        // three members fails, the third still gets the program and the result is false.
        all = ForMember([&] { return o->SetProgram(bytes, length) == 1; }) && all;
        if (shown.count(o)) view->InvalidateObject(o);
    }
    return all;
}

bool CFigureSet::SetMembersPredefined(int index) {
    if (ValidMembers().empty()) return false;
    CViewWnd* view = View();
    const auto shown = ShownFigures(view);
    bool all = true;
    for (CRichGraph* o : RichMembers()) {
        all = ForMember([&] { return o->SetPredefined(index, nullptr, 0) == 1; }) && all;
        // Repainted whether or not the member accepted the change.
        if (shown.count(o)) view->InvalidateObject(o);
    }
    return all;
}

// ---------------------------------------------------------------- select-run-restore

void CFigureSet::RunViewCommand(int commandId, bool save) {
    CViewWnd* view = View();
    if (!view) return;
    view->SelectSet(ValidMembers(), save);
    // QPointer becomes null when the view is destroyed, which the raw pointer could not show.
    const QPointer<CViewWnd> alive(view);
    view->ExecuteCommand(commandId);
    // A dialog run by the command may have ended the canvas.
    if (!alive) return;
    // Pairs with the save flag given to SelectSet. Returning here also skips EmptySet, so the set
    // keeps its members for another command.
    if (save) {
        view->RestoreSelection();
        return;
    }
    if (commandId == ID_GROUP || commandId == ID_UNGROUP) view->RemoveFromSelection(nullptr);
    // A cut set keeps its members, which have left their page and are skipped from now on.
    if (commandId != ID_EDIT_CUT) EmptySet();
}

// ---------------------------------------------------------------- table

std::uintptr_t FigureSetTable::Add(std::unique_ptr<CFigureSet> set) {
    static std::uintptr_t next = 0;
    if (!set) return 0;
    // Ids start at 1, leaving 0 to mean failure, and count on after a Remove, so an old id does
    // not lead to a newer set.
    const std::uintptr_t id = ++next;
    Sets().emplace(id, std::move(set));
    return id;
}

// The table keeps ownership; the pointer is good until Remove is called for that id.
CFigureSet* FigureSetTable::Find(std::uintptr_t id) {
    auto it = Sets().find(id);
    return it == Sets().end() ? nullptr : it->second.get();
}

void FigureSetTable::Remove(std::uintptr_t id) {
    auto it = Sets().find(id);
    if (it == Sets().end()) return;
    // Out of the table first, so nothing the set's destructor does can find it.
    std::unique_ptr<CFigureSet> set = std::move(it->second);
    // Erases the emptied entry; the set itself is destroyed when the function returns.
    Sets().erase(it);
}

std::size_t FigureSetTable::LiveCount() { return Sets().size(); }
