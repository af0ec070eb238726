// Drawing programs and texts records from a file, run by the interpreter into an outline
// recording and into a small image.
//
// Input: rect (4 x i32), rotation (i32), flags (u8: bit 0/1 mirror, bits 2-3 mode),
// line style (u8), line width (u16), font height (i32), program length (u16), the program,
// then the texts record.
#include <QImage>

#include "engine/drawing/drawrun.h"
#include "engine/drawing/shapes.h"
#include "fuzz/fuzz_support.h"
#include "platform/dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    fuzzsupport::Input in(data, size);
    DrawProgramFigure f;
    f.rect.left = in.i32();
    f.rect.top = in.i32();
    f.rect.right = in.i32();
    f.rect.bottom = in.i32();
    f.rotation = in.i32();
    const std::uint8_t flags = in.u8();
    f.mirrorH = flags & 1;
    f.mirrorV = flags & 2;
    const int mode = (flags >> 2) & 3;
    f.lineStyle = in.u8();
    f.lineWidth = in.u16();
    f.font = plat::DefaultFont();
    f.font.height = in.i32();
    f.fillKind = flags >> 4;
    std::size_t programLength = 0;
    const std::uint8_t* program = in.take(in.u16(), &programLength);
    std::size_t textsLength = 0;
    const std::uint8_t* texts = in.rest(&textsLength);
    f.program = {program, programLength};
    f.texts = {texts, textsLength};
    const plat::Point origin{f.rect.left, f.rect.top};

    plat::OutlineRecording recording;
    {
        plat::Dc dc(recording);
        if (RunDrawProgram(f, dc, origin, mode) == 1) RunDrawProgram(f, dc, origin, DRAW_RUN_ARROWS);
    }

    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    plat::Dc dc(image);
    if (RunDrawProgram(f, dc, origin, mode) == 1) RunDrawProgram(f, dc, origin, DRAW_RUN_ARROWS);
    PlayOutlineMetafile(dc, recording);
    DrawFigureTexts(f, dc, false, true);
    DrawFigureTexts(f, dc, true, false);
    return 0;
}
