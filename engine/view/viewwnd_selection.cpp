// The selected figures of the current page in the order they were chosen, the selection
// parked while a command works on other figures, and the figure that holds the mouse.
#include "engine/objects/basecom.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_internal.h"
#include "platform/ui/mouse_capture.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using viewwnd_internal::PageObjectAt;
using viewwnd_internal::PageObjectCount;

// ---------------------------------------------------------------- selection

void CViewWnd::AddToSelection(CBaseCom* object, bool keepOthers) {
    if (!object || IsSelected(object)) return;
    if (!keepOthers) RemoveFromSelection(nullptr);
    selection_.push_back(object);
    selectedSet_.insert(object);
    InvalidateObject(object);
}

void CViewWnd::RemoveFromSelection(CBaseCom* object) {
    if (!object) {
        for (CBaseCom* o : selection_) InvalidateObject(o);
        selection_.clear();
        selectedSet_.clear();
        return;
    }
    if (!IsSelected(object)) return;
    // Invalidated while still selected, so the handle margin is repainted too.
    InvalidateObject(object);
    selection_.erase(std::find(selection_.begin(), selection_.end(), object));
    selectedSet_.erase(object);
}

void CViewWnd::DeleteSelection() {
    if (!currentPage_) return;
    // Every selected figure lies on the current page: the selection is forgotten whenever
    // the page changes.
    const std::vector<CBaseCom*> which = selection_;
    const std::unordered_set<const CBaseCom*> doomed(which.begin(), which.end());
    for (CBaseCom* o : which) InvalidateObject(o);
    if (captureHolder_ && doomed.count(captureHolder_)) ReleaseObjectCapture();
    if (hovered_.object && doomed.count(hovered_.object)) hovered_ = {};
    std::erase_if(savedSelection_, [&](const FigureRef& r) { return doomed.count(r.object) != 0; });
    selection_.clear();
    selectedSet_.clear();
    // One pass over the page, so deleting many figures stays linear; the detached figures
    // are deleted as the list goes.
    currentPage_->DetachObjects(which);
    UpdateScrollRanges();
}

void CViewWnd::SaveSelection() {
    savedSelection_.clear();
    savedSelection_.reserve(selection_.size());
    for (CBaseCom* o : selection_) savedSelection_.push_back(FigureRef::Of(o));
}

void CViewWnd::RestoreSelection() {
    selection_.clear();
    selectedSet_.clear();
    if (!currentPage_) return;
    // The parked figures are looked up among the live ones before any is touched.
    std::unordered_map<const CBaseCom*, CBaseCom*> live;
    const int n = PageObjectCount(*currentPage_);
    live.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        CBaseCom* o = PageObjectAt(*currentPage_, i);
        live.emplace(o, o);
    }
    for (const FigureRef& r : savedSelection_) {
        auto it = live.find(r.object);
        if (it == live.end() || it->second->SerialNumber() != r.serial || selectedSet_.count(it->second)) continue;
        selection_.push_back(it->second);
        selectedSet_.insert(it->second);
    }
}

bool CViewWnd::ReleaseObjectCapture() {
    if (!captureHolder_) return false;
    CBaseCom* holder = captureHolder_;
    captureHolder_ = nullptr;
    holder->OnMessage(OM_CAPTURELOST, static_cast<IObjectView*>(this), nullptr);
    if (plat::HasMouseCapture(this)) plat::ReleaseMouseCapture();
    return true;
}
