#pragma once
// The native part of a 图形操作接口 value: a reference-counted list of figures of one
// canvas together with the view whose pages hold them. The set never owns its figures: it
// names them by address and serial number, and uses one only while it is still an object
// of one of its view's pages, so figures that were deleted, cut, grouped or dropped with
// their page are skipped. A set whose view has gone acts as one without a view.
//
// Values hold a set by an id from FigureSetTable, never by address: ids are never reused,
// so a stale copy of a value, or a value destroyed twice, finds nothing instead of a freed
// set.

#include "engine/objects/coords.h"
#include "engine/view/viewwnd_events.h"

#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CBaseCom;
class CRichGraph;
class CViewWnd;

class CFigureSet {
public:
    // An empty set; with a view, bound to it.
    explicit CFigureSet(CViewWnd* view = nullptr);
    virtual ~CFigureSet();
    CFigureSet(const CFigureSet&) = delete;
    CFigureSet& operator=(const CFigureSet&) = delete;

    // ---- housekeeping
    bool AddMember(CBaseCom* figure);
    void EmptySet() { members_.clear(); }
    int Count() const { return static_cast<int>(members_.size()); }
    // The member at a position as it was added (it may have left its page since).
    FigureRef MemberAt(int position) const;
    CFigureSet* AddRef() {
        ++refCount_;
        return this;
    }
    // The count after letting go; 0 and no change when it was already 0 or below.
    int Release();
    int RefCount() const { return refCount_; }
    // None when the set was made without a view or its view has been destroyed.
    CViewWnd* View() const { return view_.data(); }

    // Members that are still objects of one of the view's pages, in set order, repeats
    // kept. Nothing without a view.
    std::vector<CBaseCom*> ValidMembers() const;
    // The valid members that are custom or predefined figures.
    std::vector<CRichGraph*> RichMembers() const;
    // The first valid member, or none.
    CBaseCom* FirstMember() const;

    // ---- per-member operations; "no valid member" gives false.
    bool SetLeft(std::int32_t x);
    bool SetTop(std::int32_t y);
    bool SetWidth(std::int32_t w);
    bool SetHeight(std::int32_t h);
    // Device pixels of the view, converted at its current page's mapping and scroll origin.
    bool SetDeviceRect(const CRect& device);
    bool GetDeviceRect(CRect* device) const;
    bool SetAngle(std::int32_t angle);
    bool GetAngle(std::int32_t* angle) const;
    bool SetFaceName(std::string_view gbk);
    bool SetFontSize(std::int32_t points);
    bool SetFigureTextColor(std::uint32_t colour);
    // style: 1 bold, 2 italic, 3 underline, 4 strike-out.
    bool SetFontStyle(int style, bool on);
    bool RefreshMembers();
    bool SetMembersProgram(const std::uint8_t* bytes, std::size_t length);
    bool SetMembersPredefined(int index);

    // ---- select-run-restore: runs a popup command of the view on the set's figures.
    // save true gives the user's selection back afterwards; false leaves it as the command
    // left it (delete, cut) or clears it (group, ungroup) and then empties the set.
    // Nothing happens without a view.
    void RunViewCommand(int commandId, bool save);

private:
    std::vector<FigureRef> members_;
    int refCount_ = 1;
    QPointer<CViewWnd> view_;
};

// The sets that values name, by id. Ids start at 1 and are never given out twice.
class FigureSetTable {
public:
    // Takes the set and gives its id; 0 when it cannot be kept.
    static std::uintptr_t Add(std::unique_ptr<CFigureSet> set);
    static CFigureSet* Find(std::uintptr_t id);
    // Deletes the set (never its figures).
    static void Remove(std::uintptr_t id);
    static std::size_t LiveCount();
};
