// The drags that follow a left-button press. Each runs until the button is released; Esc,
// the right button, the loss of the capture and quitting cancel it. The drag controller
// holds their state; these start it.
#include "engine/objects/basecom.h"
#include "engine/view/drag_controller.h"
#include "engine/view/viewwnd.h"

bool CViewWnd::CreateDrag(std::unique_ptr<CBaseCom> object, CPoint point) {
    return drag_->BeginCreate(std::move(object), point);
}

bool CViewWnd::RubberBandSelect(CPoint point) { return drag_->BeginRubberBand(point); }

bool CViewWnd::MoveDrag(CPoint point) { return drag_->BeginMove(point); }

bool CViewWnd::AdjustDrag(CBaseCom* object, const ViewMouseContext& context, std::unique_ptr<CBaseCom> before,
                          const CRect& oldDevice) {
    return drag_->BeginAdjust(object, context, std::move(before), oldDevice);
}

bool CViewWnd::InDrag() const { return drag_->Active(); }
