// The engine test program fills the figures' text entry seam as the unit does when it
// starts, so that a double click on a box, or a line's end button, opens the dialog the
// tests script.
#include "engine/dialogs/line_end_dialog.h"
#include "engine/dialogs/textbox_dialog.h"

namespace {
[[maybe_unused]] const bool kTextEntryInstalled = (InstallTextEntryDialog(), true);
[[maybe_unused]] const bool kLineEndInstalled = (InstallLineEndDialog(), true);
}  // namespace
