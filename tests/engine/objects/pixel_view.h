#pragma once
// A view whose logical units are its client pixels, for figure tests that need a view but
// not its mapping.

#include "engine/objects/object_view.h"

namespace objtest {

class PixelView : public IObjectView {
public:
    void SetViewCursor(ViewCursor) override {}
    void LPtoDP(CPoint*, int) const override {}
    void DPtoLP(CPoint*, int) const override {}
    CSize LPtoDP(CSize s) const override { return s; }
    CSize DPtoLP(CSize s) const override { return s; }
    void InvalidateLogical(const CRect*) override {}
};

}  // namespace objtest
