// The popup commands of the view. Each command applies its enabling rule when it arrives.
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_menu.h"

bool CViewWnd::OnCommand(int id) {
    switch (id) {
    default:
        return false;
    }
}
