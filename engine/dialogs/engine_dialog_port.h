#pragma once
// The dialogs the view's commands open, handed to every view through its dialog port.

#include "engine/view/dialog_port.h"

class EngineDialogPort : public DialogPort {
public:
    // The property dialog on the view's selection (RunObjectProperties).
    void ShowProperties(CViewWnd& view) override;
    // The page manager of the view's pages (RunPageManager).
    void ShowPageManager(CViewWnd& view) override;
};

// The one port the program's views share; it keeps no state.
DialogPort& EngineDialogs();
