#pragma once
// The window design data of the application's canvases, built in code: the stored property
// block that the runtime hands to a canvas unit when it creates it, as a window designer
// would have saved it. The application names the canvas library through here, so it never
// includes the engine's own headers.

#include "engine/unit/unit_abi.h"
#include "platform/archive.h"

#include <cstdint>

namespace rt {

// The library of 图形窗口 and 图形操作接口.
const UnitLibrary& FigureLibrary();

// What a window designer sets on a canvas unit. The content is left empty, which the unit
// shows as its one empty page "文档1".
struct CanvasDesign {
    std::uint32_t backColor = 0xFF000000u;  // the default colour
    std::int32_t currentPage = 0;
    std::int32_t border = 3;
    bool allowScroll = true;
    std::int32_t displayScale = 100;
    bool allowTextEdit = true;
    bool allowPopupMenu = true;
};

// The stored form of the design: version 1, no content, then the eight values.
plat::Bytes CanvasStoredBlock(const CanvasDesign& design);

}  // namespace rt
