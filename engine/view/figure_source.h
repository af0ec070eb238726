#pragma once
// Where the view takes a new figure from when a left press should create one: the figure
// palette, or anything else that chooses a kind for the next press (the replay tool, tests).

#include <memory>

class CBaseCom;

class IFigureSource {
public:
    virtual ~IFigureSource() = default;
    // A new figure of the chosen entry, or none when nothing is chosen; the caller owns it.
    virtual std::unique_ptr<CBaseCom> CreatePaletteFigure() = 0;
    virtual bool PaletteHasSelection() const = 0;
    // A committed creation clears the choice: the next press selects again.
    virtual void ClearPaletteSelection() = 0;
};

// Chooses a figure kind of the catalogue: 1..110 the predefined figures, 0 a custom figure
// (without a program yet).
class PredefinedFigureSource : public IFigureSource {
public:
    // False for a kind outside 0..110; the choice is then cleared.
    bool Choose(int kind);
    int Chosen() const { return kind_; }

    std::unique_ptr<CBaseCom> CreatePaletteFigure() override;
    bool PaletteHasSelection() const override { return kind_ >= 0; }
    void ClearPaletteSelection() override { kind_ = -1; }

private:
    int kind_ = -1;
};
