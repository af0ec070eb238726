// examplegen: writes the example document opened at start-up (resources/示例.tpg).
// Run by hand after a change to the example; the document is committed.
//   examplegen OUT.tpg
#include <QApplication>
#include <QFile>

#include <cstdio>
#include <string>

#include "engine/objects/datamanager.h"
#include "engine/objects/rectcom.h"
#include "engine/view/page.h"
#include "platform/gbk.h"
#include "platform/safe_file.h"

namespace {

// Figure indices of the table (catalogue number less one).
constexpr int kRectangle = 2, kRoundRect = 6, kEllipse = 10, kDecision = 30, kProcess = 28, kTerminator = 36,
              kData = 31, kDownArrowLine = 84, kRightArrowLine = 81, kRightArrow = 64, kStar5 = 61, kCube = 16, kCylinder = 14,
              kCallout = 57, kSmiley = 19;

// Appends first and then looks the new figure up by the index that AppendFigure returned. When the
// object there is not a CRectCom the function stops at that point: the figure stays on the page,
// but fill and text are skipped without a message.
void AddFigure(CViewPage& page, int kind, CRect r, plat::Colour fill, const std::string& text = std::string()) {
    const int index = page.AppendFigure(kind, &r);
    auto* figure = dynamic_cast<CRectCom*>(page.ObjectAt(index));
    if (!figure) return;
    // 0xFFFFFFFF means "leave the fill alone" and is what the arrow lines pass. It differs from
    // white, 0xFFFFFF, only in the top byte, so the process box passed as 0xFFFFFF does get a
    // white fill.
    if (fill != 0xFFFFFFFF) {
        figure->fillKind = FILL_COLOR;
        figure->fillColor = fill;
    }
    if (!text.empty()) {
        // The texts record: box number, GBK text, a zero; a zero ends the list.
        std::string record;
        // The zeros are appended as characters and counted by size(), so they are part of the
        // record. 开始 takes four bytes in GBK, which makes a record of 1 + 4 + 1 + 1 = 7 bytes.
        record += '\x01';
        record += text;
        record += '\0';
        record += '\0';
        // The length is narrowed to 16 bits. With three bytes of framing, a text may have at most
        // 65532 bytes before the size wraps.
        figure->SetProperty(PROPKEY_TEXTS, record.data(), static_cast<std::uint16_t>(record.size()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: examplegen OUT.tpg\n");
        return 2;
    }
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed. It replaces any value already in the environment, so the tool runs without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    CViewPageList list;
    CViewPage* flow = list.ResetToOnePage();
    flow->pageName = plat::Gbk("流程图");
    // Rectangles are left, top, right, bottom. Each down arrow starts at the bottom edge of one
    // box and ends at the top edge of the next: 300 to 450 here, between this box and the data
    // box. Boxes and arrows share the middle x = 650, so moving one box means moving its
    // neighbours' arrows too.
    AddFigure(*flow, kTerminator, {400, 100, 900, 300}, 0xE0F0D0, plat::Gbk("开始"));
    AddFigure(*flow, kDownArrowLine, {600, 300, 700, 450}, 0xFFFFFFFF);
    AddFigure(*flow, kData, {350, 450, 950, 700}, 0xF0E8D8, plat::Gbk("读入数据"));
    AddFigure(*flow, kDownArrowLine, {600, 700, 700, 850}, 0xFFFFFFFF);
    AddFigure(*flow, kDecision, {350, 850, 950, 1250}, 0xD8F0FF, plat::Gbk("数据有效?"));
    AddFigure(*flow, kDownArrowLine, {600, 1250, 700, 1400}, 0xFFFFFFFF);
    AddFigure(*flow, kProcess, {350, 1400, 950, 1650}, 0xFFFFFF, plat::Gbk("处理"));
    AddFigure(*flow, kDownArrowLine, {600, 1650, 700, 1800}, 0xFFFFFFFF);
    AddFigure(*flow, kTerminator, {400, 1800, 900, 2000}, 0xE0F0D0, plat::Gbk("结束"));
    // The side branch leaves the decision at its right edge, x = 950, and at its middle height,
    // (850 + 1250) / 2 = 1050. It ends at x = 1150, where the callout begins.
    AddFigure(*flow, kRightArrowLine, {950, 1000, 1150, 1100}, 0xFFFFFFFF);
    AddFigure(*flow, kCallout, {1150, 850, 1800, 1150}, 0xC8FFFF, plat::Gbk("无效时重读"));

    CViewPage* shapes = list.AppendPage();
    shapes->pageName = plat::Gbk("图形");
    // This page passes no text, so the default empty string makes AddFigure skip the texts record.
    AddFigure(*shapes, kRectangle, {100, 100, 600, 400}, 0x0000FF);
    AddFigure(*shapes, kRoundRect, {800, 100, 1300, 400}, 0x00C0FF);
    AddFigure(*shapes, kEllipse, {1500, 100, 2000, 400}, 0x00FF00);
    AddFigure(*shapes, kStar5, {100, 600, 600, 1100}, 0x00FFFF);
    AddFigure(*shapes, kCube, {800, 600, 1300, 1100}, 0xFFC080);
    AddFigure(*shapes, kCylinder, {1500, 600, 2000, 1100}, 0xC0C0C0);
    AddFigure(*shapes, kRightArrow, {100, 1300, 700, 1600}, 0xFF8080);
    AddFigure(*shapes, kSmiley, {900, 1250, 1300, 1650}, 0x80FFFF);

    // The whole document is built in memory before the output path is touched.
    const plat::Bytes bytes = WriteDocument(list);
    const plat::WriteOutcome written = plat::WriteFileSafely(QFile::decodeName(argv[1]), bytes);
    if (!written) {
        std::fprintf(stderr, "examplegen: cannot write %s: %s\n", argv[1], qPrintable(written.error));
        return 2;
    }
    return 0;
}
