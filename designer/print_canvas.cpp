#include "designer/print_canvas.h"

#include "designer/window_capture.h"
#include "platform/ui/prompts.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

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

}  // namespace

PrintResult PrintCanvas(rt::FigureWindow& canvas, QPrinter& printer, QWidget* parent) {
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!plat::CurrentPrompts().ChoosePrinter(printer, parent))
        return PrintResult::Cancelled;

    // The picture is taken once the dialog is gone, so the dialog is not on it.
    const QImage picture = ImageFromBmpBytes(CaptureWindowToBmp(canvas.widget()));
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
    p.drawImage(QRectF(1, 1, w, h), picture);
    p.end();
    return PrintResult::Printed;
}

PrintResult PrintCanvas(rt::FigureWindow& canvas, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    return PrintCanvas(canvas, printer, parent);
}

}  // namespace ds
