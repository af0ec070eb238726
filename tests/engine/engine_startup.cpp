// The engine test program fills the figures' text entry seam as the unit does when it
// starts, so that a double click on a box opens the dialog the tests script.
#include "engine/dialogs/textbox_dialog.h"

namespace {
[[maybe_unused]] const bool kTextEntryInstalled = (InstallTextEntryDialog(), true);
}  // namespace
