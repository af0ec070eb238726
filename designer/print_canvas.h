#pragma once
// The toolbar's 打印: the document canvas captured as a picture and printed in landscape at
// the size of its visible area, the printer's coordinates being 0.1 mm like the canvas's. A
// picture larger than the printable area is made smaller to fit it, in proportion.

#include "runtime/figure_window.h"

class QPrinter;
class QWidget;

namespace ds {

inline constexpr char kPrintNothingCaptured[] = "无法截取图形窗口的画面，没有打印。";
inline constexpr char kPrintJobFailed[] = "打印作业无法开始。";

enum class PrintResult { Printed, Cancelled, NothingCaptured, JobFailed };

// Prints on printer, after its print dialog; parent owns the dialog and the messages.
PrintResult PrintCanvas(rt::FigureWindow& canvas, QPrinter& printer, QWidget* parent);
// The same on a printer of the platform's choosing.
PrintResult PrintCanvas(rt::FigureWindow& canvas, QWidget* parent);

}  // namespace ds
