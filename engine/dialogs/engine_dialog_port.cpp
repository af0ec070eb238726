#include "engine/dialogs/engine_dialog_port.h"

#include "engine/dialogs/obj_dialog.h"

void EngineDialogPort::ShowProperties(CViewWnd& view) { RunObjectProperties(view); }

void EngineDialogPort::ShowPageManager(CViewWnd&) {}

DialogPort& EngineDialogs() {
    static EngineDialogPort port;
    return port;
}
