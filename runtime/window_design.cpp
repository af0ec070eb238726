#include "runtime/window_design.h"

#include "engine/unit/canvas_unit.h"

namespace rt {

const UnitLibrary& FigureLibrary() { return CanvasUnitLibrary(); }

plat::Bytes CanvasStoredBlock(const CanvasDesign& design) {
    plat::ByteWriter w;
    w.i32(1);  // version
    w.i32(0);  // no content bytes
    w.u32(design.backColor);
    w.i32(design.currentPage);
    w.i32(design.border);
    w.i32(design.allowScroll ? 1 : 0);
    w.i32(design.displayScale);
    w.i32(1);  // the reserved property, stored as a designer writes it
    w.i32(design.allowTextEdit ? 1 : 0);
    w.i32(design.allowPopupMenu ? 1 : 0);
    return w.take();
}

}  // namespace rt
