#pragma once
// The dialogs the view's commands open live in a layer above the view: the property dialog
// and the page manager. The view holds this seam and a higher layer fills it; with no port
// set the two commands do nothing.

class CViewWnd;

class DialogPort {
public:
    virtual ~DialogPort() = default;
    // The property dialog on the view's selection; modal.
    virtual void ShowProperties(CViewWnd& view) = 0;
    // The page manager of the view's pages; modal, its result ignored.
    virtual void ShowPageManager(CViewWnd& view) = 0;
};
