#include "engine/view/figure_source.h"

#include "engine/drawing/predefined.h"
#include "engine/objects/richgraph.h"

bool PredefinedFigureSource::Choose(int kind) {
    if (kind < 0 || kind > PREDEFINED_FIGURE_COUNT) {
        kind_ = -1;
        return false;
    }
    kind_ = kind;
    return true;
}

std::unique_ptr<CBaseCom> PredefinedFigureSource::CreatePaletteFigure() {
    if (kind_ < 0) return nullptr;
    auto figure = std::make_unique<CRichGraph>(kind_ == 0 ? CUSTOM_FIGURE_INDEX : kind_ - 1);
    if (kind_ == 0)
        figure->SetProgram(nullptr, 0);
    else
        // A kind with adjusters gets its own copies, so the new figure can be reshaped.
        figure->EnsureOwnProgram();
    return figure;
}
