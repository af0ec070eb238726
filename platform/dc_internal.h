#pragma once
// What the drawing surface's own files (dc*.cpp) share. Nothing outside them includes this.

namespace plat::dc_internal {

// Whether painting takes its quicker routes (Dc::SetShortcuts); painting runs on the GUI
// thread only.
extern bool g_shortcuts;

}  // namespace plat::dc_internal
