// The drags that follow a left-button press. They run until the button is released; Esc or
// the right button cancel them.
#include "engine/objects/basecom.h"
#include "engine/view/viewwnd.h"

void CViewWnd::CreateDrag(std::unique_ptr<CBaseCom> object, CPoint point) {
    (void)object;
    (void)point;
}

void CViewWnd::RubberBandSelect(CPoint point) { (void)point; }

void CViewWnd::MoveDrag(CPoint point) { (void)point; }

int CViewWnd::AdjustDrag(CBaseCom* object, ViewMouseContext& context) {
    (void)object;
    (void)context;
    return 0;
}
