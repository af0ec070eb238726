/*
 * Turns a figure into a comparable reference and works out the leave, enter and move events
 * between two of them.
 */
#include "engine/view/viewwnd_events.h"

#include "engine/objects/basecom.h"

FigureRef FigureRef::Of(CBaseCom* o) { return o ? FigureRef{o, o->SerialNumber()} : FigureRef{}; }

QEvent::Type ViewEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// From A to B gives leave A, enter B, move B; from B to nothing, only leave B.
std::vector<HoverEvent> HoverEvents(FigureRef previous, FigureRef current) {
    std::vector<HoverEvent> out;
    if (previous != current) {
        if (previous) out.push_back({VE_LEAVE, previous});
        if (current) out.push_back({VE_ENTER, current});
    }
    if (current) out.push_back({VE_MOVE, current});
    return out;
}
