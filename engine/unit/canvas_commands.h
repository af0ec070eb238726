#pragma once
// The 32 library commands of 图形窗口 and 图形操作接口, by slot. Each writes its failure
// result first, works on figure sets through the view, and never throws into the runtime.

#include "engine/unit/unit_abi.h"

#include <array>

const std::array<CommandFn, kCanvasCommandCount>& CanvasCommandTable();
