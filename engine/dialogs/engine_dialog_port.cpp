/*
 * Forwards the view's dialog commands to the functions that run them, through one port built on
 * the first call.
 */
#include "engine/dialogs/engine_dialog_port.h"

#include "engine/dialogs/obj_dialog.h"
#include "engine/dialogs/view_dialog.h"

void EngineDialogPort::ShowProperties(CViewWnd& view) { RunObjectProperties(view); }

void EngineDialogPort::ShowPageManager(CViewWnd& view) { RunPageManager(view); }

DialogPort& EngineDialogs() {
    static EngineDialogPort port;
    return port;
}
