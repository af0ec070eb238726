// 打印: the canvas captured and printed at its visible size, here into a PDF file, and the
// three ways a print may end without a page.

#include "designer/print_canvas.h"
#include "platform/ui/scripted_prompts.h"
#include "settings_fixture.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <optional>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// The box of red pixels on the first page of a PDF, rendered at dpi; the page's size too.
struct RedBox {
    QRect red;
    QSize page;
};

std::optional<RedBox> RenderRedBox(const QString& pdf, const QString& pngBase, int dpi) {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        return std::nullopt;
    if (QProcess::execute(pdftoppm, {"-png", "-r", QString::number(dpi), "-f", "1", "-l", "1", "-singlefile", pdf,
                                     pngBase}) != 0)
        return RedBox{};
    const QImage page(pngBase + ".png");
    RedBox box{QRect(), page.size()};
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor p = page.pixelColor(x, y);
            if (p.red() > 200 && p.green() < 60 && p.blue() < 60)
                box.red |= QRect(x, y, 1, 1);
        }
    return box;
}

// The canvas's visible area in millimetres, from its view's own viewport at 96 dpi.
QSizeF VisibleMm(rt::FigureWindow& c) {
    const auto* area = c.widget()->findChild<QAbstractScrollArea*>();
    if (!area)
        return {};
    const QSize px = area->viewport()->size();
    return QSizeF(px.width() * 25.4 / 96, px.height() * 25.4 / 96);
}

constexpr double kMmPerInch = 25.4;

}  // namespace

// The printer writes to a PDF in the temporary directory, so no real device is needed. print()
// runs one scripted print and leaves the messages it caused in messages for the test to inspect.
class PrintCanvasTest : public CanvasSettingsTest {
protected:
    void SetUp() override {
        CanvasSettingsTest::SetUp();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath());
        printer.setResolution(300);
    }
    QString pdfPath() const { return dir.filePath("out.pdf"); }
    ds::PrintResult print(bool dialogAnswer) {
        plat::ScriptedPrompts prompts;
        prompts.AnswerPrinter(dialogAnswer);
        plat::ScopedPrompts scope(prompts);
        rt::FigureWindow c = canvas();
        const ds::PrintResult r = ds::PrintCanvas(c, printer, nullptr);
        // Taken out here because prompts ends with this function.
        messages = prompts.messages();
        EXPECT_EQ(prompts.printerRequests(), 1);
        // SetUp never chooses an orientation, so PrintCanvas must set landscape itself, and this
        // holds for a cancelled dialog too.
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        return r;
    }

    QPrinter printer{QPrinter::HighResolution};
    std::vector<plat::MessageRequest> messages;
};

TEST_F(PrintCanvasTest, PrintsTheCapturedCanvasAtItsVisibleSize) {
    rt::FigureWindow c = canvas();
    c.SetBackColor(0x000000FF);  // red
    c.SetAllowScroll(false);
    form->show();
    ASSERT_EQ(print(true), ds::PrintResult::Printed);
    EXPECT_TRUE(messages.empty());
    ASSERT_GT(QFileInfo(pdfPath()).size(), 0);

    constexpr int kDpi = 72;
    const std::optional<RedBox> box = RenderRedBox(pdfPath(), dir.filePath("page"), kDpi);
    if (!box)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed: the page itself is not looked at";
    EXPECT_GT(box->page.width(), box->page.height()) << "landscape";
    // The box of red pixels is the picture: its size is the visible area's.
    ASSERT_FALSE(box->red.isEmpty()) << "the canvas is not on the page";
    const QSizeF want = VisibleMm(c) / kMmPerInch * kDpi;
    ASSERT_GT(want.width(), 0);
    EXPECT_NEAR(box->red.width(), want.width(), 3.0);
    EXPECT_NEAR(box->red.height(), want.height(), 3.0);
    // It stands at the top left of the printable area, inside the page's margins.
    EXPECT_LT(box->red.left(), box->page.width() / 4);
    EXPECT_LT(box->red.top(), box->page.height() / 4);
}

// A canvas larger than the printable area is printed smaller, in proportion, so that all of it
// is on the page; one that fits keeps its size (above).
TEST_F(PrintCanvasTest, ALargeCanvasIsMadeSmallerToFitThePage) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    constexpr double kMargin = 10;  // mm
    ASSERT_TRUE(printer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter));
    struct Case {
        QSize canvas;  // pixels
        const char* name;
    } cases[] = {
        {{1580, 880}, "wider and taller than the page"},
        {{1580, 300}, "only wider"},
        {{500, 900}, "only taller"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        form->resize(k.canvas + QSize(20, 20));
        rt::FigureWindow c = canvas();
        c.widget()->resize(k.canvas);
        c.SetBackColor(0x000000FF);
        c.SetAllowScroll(false);
        form->show();
        ASSERT_EQ(print(true), ds::PrintResult::Printed);

        constexpr int kDpi = 72;
        const std::optional<RedBox> box = RenderRedBox(pdfPath(), dir.filePath("page"), kDpi);
        if (!box)
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
        ASSERT_FALSE(box->red.isEmpty());
        // A4 across: 297 × 210 mm less the margins.
        const QSizeF room(297 - 2 * kMargin, 210 - 2 * kMargin);
        const QSizeF visible = VisibleMm(c);
        ASSERT_TRUE(visible.width() > room.width() || visible.height() > room.height()) << "the case must not fit";
        const double f = std::min(room.width() / visible.width(), room.height() / visible.height());
        const QSizeF want = visible * f / kMmPerInch * kDpi;
        EXPECT_NEAR(box->red.width(), want.width(), 3.0);
        EXPECT_NEAR(box->red.height(), want.height(), 3.0);
        // All of it inside the margins.
        const double margin = kMargin / kMmPerInch * kDpi;
        EXPECT_GE(box->red.left(), margin - 2);
        EXPECT_GE(box->red.top(), margin - 2);
        EXPECT_LE(box->red.right(), box->page.width() - margin + 2);
        EXPECT_LE(box->red.bottom(), box->page.height() - margin + 2);
        QFile::remove(pdfPath());
    }
}

// A scrolled canvas with its scroll bars shown prints what its view shows, at the view's size,
// without the scroll bars: no grey strip along the picture's right and bottom edges.
TEST_F(PrintCanvasTest, AScrolledCanvasPrintsWithoutItsScrollBars) {
    rt::FigureWindow c = canvas();
    c.SetBackColor(0x000000FF);
    c.SetBorder(4);  // 镜框式: a frame round the view
    c.SetAllowScroll(true);
    c.SetDisplayScale(300);
    // One small figure far out gives the page its extent; the view scrolls to red between.
    const std::int32_t far = c.AddFigure(3);
    ASSERT_TRUE(c.GetFigureInterface(far).SetBounds(6000, 6000, 100, 100));
    form->show();
    auto* area = c.widget()->findChild<QAbstractScrollArea*>();
    ASSERT_NE(area, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(area->verticalScrollBar()->isVisible() && area->horizontalScrollBar()->isVisible());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum() / 2);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
    ASSERT_EQ(print(true), ds::PrintResult::Printed);

    constexpr int kDpi = 72;
    const std::optional<RedBox> box = RenderRedBox(pdfPath(), dir.filePath("page"), kDpi);
    if (!box)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    ASSERT_FALSE(box->red.isEmpty());
    // At 300 % the visible area is a third of the view's size in millimetres.
    const QSizeF want = VisibleMm(c) / 3 / kMmPerInch * kDpi;
    EXPECT_NEAR(box->red.width(), want.width(), 3.0);
    EXPECT_NEAR(box->red.height(), want.height(), 3.0);
    const QImage page(dir.filePath("page") + ".png");
    int grey = 0;
    for (int y = box->red.top(); y <= box->red.bottom() + 12; ++y)
        for (int x = box->red.left(); x <= box->red.right() + 12; ++x) {
            const QColor p = page.pixelColor(x, y);
            grey += std::abs(p.red() - p.green()) < 20 && std::abs(p.green() - p.blue()) < 20 && p.red() > 60 &&
                    p.red() < 248;
        }
    EXPECT_EQ(grey, 0) << "scroll-bar grey on the page";
}

TEST_F(PrintCanvasTest, ACancelledDialogPrintsNothing) {
    // Shown, so the capture could succeed and only the dialog's answer explains the result.
    form->show();
    EXPECT_EQ(print(false), ds::PrintResult::Cancelled);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(QFileInfo::exists(pdfPath()));
}

TEST_F(PrintCanvasTest, AnEmptyCaptureIsReportedAndStartsNoJob) {
    // The form is never shown, so there is nothing to capture.
    EXPECT_EQ(print(true), ds::PrintResult::NothingCaptured);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, U(ds::kPrintNothingCaptured));
    EXPECT_FALSE(QFileInfo::exists(pdfPath()));
}

TEST_F(PrintCanvasTest, AJobThatCannotStartIsReported) {
    form->show();
    // Replaces the name from SetUp with one whose folder does not exist, so the output file cannot
    // be opened.
    printer.setOutputFileName(dir.filePath("no-such-folder/out.pdf"));
    EXPECT_EQ(print(true), ds::PrintResult::JobFailed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, U(ds::kPrintJobFailed));
}

// The printed size is measured against the view as the widget shows it, not against the
// canvas's own report of its visible area: the view's viewport, in pixels of its screen,
// turned into 0.1 mm at 100 %.
TEST_F(PrintCanvasTest, ThePrintedPictureHasTheSizeOfTheViewportOnScreen) {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed: the page itself is not looked at";
    rt::FigureWindow c = canvas();
    c.SetBackColor(0x000000FF);  // red
    c.SetAllowScroll(false);
    c.SetStandard(rt::kPropWidth, 500);  // clearly wider than high
    c.SetStandard(rt::kPropHeight, 200);
    form->resize(520, 220);
    form->show();
    const auto* view = c.widget()->findChild<QAbstractScrollArea*>();
    ASSERT_NE(view, nullptr);
    const QWidget* port = view->viewport();
    ASSERT_EQ(print(true), ds::PrintResult::Printed);

    constexpr int kDpi = 72;
    const QString pngBase = dir.filePath("viewport");
    ASSERT_EQ(QProcess::execute(pdftoppm, {"-png", "-r", QString::number(kDpi), "-f", "1", "-l", "1", "-singlefile",
                                           pdfPath(), pngBase}),
              0);
    const QImage page(pngBase + ".png");
    ASSERT_FALSE(page.isNull());
    QRect red;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor p = page.pixelColor(x, y);
            if (p.red() > 200 && p.green() < 60 && p.blue() < 60)
                red |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(red.isEmpty()) << "the canvas is not on the page";
    EXPECT_NEAR(red.width(), port->width() * double(kDpi) / port->logicalDpiX(), 3.0);
    EXPECT_NEAR(red.height(), port->height() * double(kDpi) / port->logicalDpiY(), 3.0);
}
