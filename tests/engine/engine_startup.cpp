// The engine test program starts the engine as the unit does when it is loaded, so that a
// double click on a box opens the text entry dialog the tests script.
#include "engine/unit/canvas_unit.h"

namespace {
[[maybe_unused]] const bool kStarted = (StartCanvasUnit(), true);
}  // namespace
