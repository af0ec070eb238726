#pragma once
// Points, sizes and rectangles of the engine: int32 logical units (0.1 mm, y growing
// downwards) or device pixels, as the caller says. Rectangles are left, top, right, bottom.
// They are the drawing surface's own types, so figures pass them to a device context as they are.

#include "platform/gditypes.h"

using CPoint = plat::Point;
using CSize = plat::Size;
using CRect = plat::Rect;
