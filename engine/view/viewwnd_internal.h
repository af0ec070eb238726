#pragma once
// Small helpers that more than one of the view window's own files use (viewwnd*.cpp).
// Nothing outside the view window includes this.

#include "engine/objects/coords.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd_events.h"
#include "platform/mapping.h"
#include "platform/numbers.h"

#include <QRect>
#include <Qt>
#include <cstdint>

class CBaseCom;

namespace viewwnd_internal {

// ---- the page list as the view uses it

inline int PageObjectCount(const CViewPage& page) { return page.ObjectCount(); }
inline CBaseCom* PageObjectAt(const CViewPage& page, int index) { return page.ObjectAt(index); }

// ---- small geometry

inline CRect Offset(CRect r, CPoint by) {
    auto add = [](std::int32_t a, std::int32_t b) { return plat::SaturateInt(std::int64_t{a} + b); };
    return {add(r.left, by.x), add(r.top, by.y), add(r.right, by.x), add(r.bottom, by.y)};
}

inline QRect ToQRect(const CRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

inline CRect MapRect(const plat::Mapping& m, const CRect& r, bool toDevice) {
    return (toDevice ? m.LPtoDP(r) : m.DPtoLP(r)).Normalized();
}

inline int KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

}  // namespace viewwnd_internal
