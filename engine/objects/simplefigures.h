#pragma once
// Four small figure classes that reach a page only through records: a plain outline shape,
// a picture box, a monochrome picture box and a text box whose lines are only carried.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/objects/basecom.h"
#include "engine/objects/rectcom.h"

// Shapes of CGraphCom.
constexpr std::int32_t GRAPH_RECTANGLE = 1;
constexpr std::int32_t GRAPH_ROUNDRECT = 2;
constexpr std::int32_t GRAPH_DIAMOND = 3;
constexpr std::int32_t GRAPH_ELLIPSE = 4;

class CGraphCom : public CBaseCom {
    DECLARE_FIGURE_CLASS(CGraphCom);

public:
    CGraphCom();

    void Serialize(plat::Archive& ar) override;
    std::unique_ptr<plat::OutlineRecording> MakeMetafile() override;
    int OnMessage(int code, void* param, void* result) override;

    // The shape of kind in the rectangle, upright, with the context's current pen and no fill.
    void DrawShape(plat::Dc& dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const;

    std::int32_t kind = GRAPH_RECTANGLE;  // any other value draws nothing
};

class CPictureBox : public CRectCom {
    DECLARE_FIGURE_CLASS(CPictureBox);

public:
    CPictureBox();
    ~CPictureBox() override;

    void Serialize(plat::Archive& ar) override;
    int OnMessage(int code, void* param, void* result) override;

    std::int32_t placement = 0;
    // The picture shown; the fill picture of the rectangle figure (CRectCom::picture) is
    // carried in the record but never painted here.
    CPic picture;
};

class CPCXPictureBox : public CRectCom {
    DECLARE_FIGURE_CLASS(CPCXPictureBox);

public:
    CPCXPictureBox();
    ~CPCXPictureBox() override;

    void Serialize(plat::Archive& ar) override;
    int OnMessage(int code, void* param, void* result) override;

    CPCXPic pcx;
};

class CNPTextBox : public CRectCom {
    DECLARE_FIGURE_CLASS(CNPTextBox);

public:
    CNPTextBox();

    void Serialize(plat::Archive& ar) override;

    std::vector<std::string> lines;  // GBK; carried, never drawn or edited
    std::array<std::uint8_t, 16> extra{};
};
