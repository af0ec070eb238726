#include "designer/print_canvas.h"

#include "designer/window_capture.h"
#include "platform/ui/prompts.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRectF>
#include <algorithm>

namespace ds {

namespace {

void Report(const char* text, QWidget* parent) {
    plat::MessageRequest m;
    m.caption = QString::fromUtf8(plat::kCaptionInformation);
    m.text = QString::fromUtf8(text);
    m.icon = plat::MessageIcon::Error;
    plat::CurrentPrompts().Message(m, parent);
}

// Printer coordinates per 0.1 mm.
constexpr double kTenthsOfMmPerInch = 254.0;

// Where a picture of width × height goes on a printable area of pageWidth × pageHeight (all
// in 0.1 mm): at (1, 1), at its own size when it fits, else the largest size in proportion
// that does.
QRectF FittedPictureRect(double width, double height, double pageWidth, double pageHeight) {
    const QRectF natural(1, 1, width, height);
    if (width <= 0 || height <= 0)
        return natural;
    // What the page holds right of and below the picture's corner at (1, 1).
    const double roomW = pageWidth - 1;
    const double roomH = pageHeight - 1;
    if (width <= roomW && height <= roomH)
        return natural;
    // A large canvas would run off the paper: it is made smaller, never stretched one way.
    const double f = std::max(0.0, std::min(roomW / width, roomH / height));
    return QRectF(1, 1, width * f, height * f);
}

}  // namespace

PrintResult PrintCanvas(rt::FigureWindow& canvas, QPrinter& printer, QWidget* parent) {
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!plat::CurrentPrompts().ChoosePrinter(printer, parent))
        return PrintResult::Cancelled;

    // The picture is taken once the dialog is gone, so the dialog is not on it.
    const QImage picture = ImageFromBmpBytes(CaptureWindowToBmp(canvas.view()));
    if (picture.isNull()) {
        // An empty page would look like a printer fault; say why nothing comes out.
        Report(kPrintNothingCaptured, parent);
        return PrintResult::NothingCaptured;
    }
    const std::int32_t w = canvas.GetVisibleWidth();
    const std::int32_t h = canvas.GetVisibleHeight();

    QPainter p;
    if (!p.begin(&printer)) {
        Report(kPrintJobFailed, parent);
        return PrintResult::JobFailed;
    }
    const double scale = printer.resolution() / kTenthsOfMmPerInch;
    p.scale(scale, scale);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(FittedPictureRect(w, h, printer.width() / scale, printer.height() / scale), picture);
    p.end();
    return PrintResult::Printed;
}

PrintResult PrintCanvas(rt::FigureWindow& canvas, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    return PrintCanvas(canvas, printer, parent);
}

}  // namespace ds
