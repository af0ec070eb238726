// 打印: the canvas captured and printed at its visible size, here into a PDF file, and the
// three ways a print may end without a page.

#include "designer/print_canvas.h"
#include "platform/ui/scripted_prompts.h"
#include "settings_fixture.h"

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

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
        messages = prompts.messages();
        EXPECT_EQ(prompts.printerRequests(), 1);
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

    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed: the page itself is not looked at";
    constexpr int kDpi = 72;
    const QString pngBase = dir.filePath("page");
    ASSERT_EQ(QProcess::execute(pdftoppm, {"-png", "-r", QString::number(kDpi), "-f", "1", "-l", "1", "-singlefile",
                                           pdfPath(), pngBase}),
              0);
    const QImage page(pngBase + ".png");
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height()) << "landscape";
    // The box of red pixels is the picture: its size is the visible area's in 0.1 mm.
    QRect red;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor p = page.pixelColor(x, y);
            if (p.red() > 200 && p.green() < 60 && p.blue() < 60)
                red |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(red.isEmpty()) << "the canvas is not on the page";
    const double wantW = c.GetVisibleWidth() / 254.0 * kDpi;
    const double wantH = c.GetVisibleHeight() / 254.0 * kDpi;
    EXPECT_NEAR(red.width(), wantW, 3.0);
    EXPECT_NEAR(red.height(), wantH, 3.0);
    // It stands at the top left of the printable area, inside the page's margins.
    EXPECT_LT(red.left(), page.width() / 4);
    EXPECT_LT(red.top(), page.height() / 4);
}

TEST_F(PrintCanvasTest, ACancelledDialogPrintsNothing) {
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
