// What the view repaints when a figure changes: the figure's place on the screen, wherever it
// lies in the client area.
#include "view_fixture.h"

#include <QPaintEvent>

using namespace viewtest;

namespace {

// The union of the regions the viewport is asked to paint.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* w) : widget_(w) { w->installEventFilter(this); }
    ~PaintRecorder() override { widget_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted |= static_cast<QPaintEvent*>(e)->region();
        return false;
    }
    QRegion painted;

private:
    QWidget* widget_;
};

QRect ToQt(const CRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace

// Selecting a figure by a click repaints it with its handles, whether it lies high or low,
// left or right, narrow or wide: its place is never judged by comparing its left with its top.
TEST_F(ViewTest, ASelectedFigureIsRepaintedWhereverItLies) {
    struct Case {
        const char* what;
        CRect rect;  // page units
    };
    const Case cases[] = {
        {"near the top left", {10, 10, 60, 60}},
        {"narrow and low", {20, 200, 50, 260}},
        {"wide and high", {200, 10, 350, 30}},
    };
    std::vector<SolidFigure*> figures;
    for (const Case& c : cases) figures.push_back(Add(c.rect));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SolidFigure* f = figures[i];
        SCOPED_TRACE(c.what);
        const QPoint middle = PixelOf({(c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2});
        ASSERT_TRUE(view->viewport()->rect().contains(middle));
        QCoreApplication::processEvents();
        PaintRecorder recorder(view->viewport());
        Click(middle);
        ASSERT_TRUE(view->IsSelected(f));
        const QRect shown = ToQt(view->GetObjectDeviceRect(f));
        ASSERT_FALSE(shown.isEmpty());
        QCoreApplication::processEvents();
        EXPECT_TRUE(recorder.painted.contains(shown)) << "repainted " << recorder.painted.boundingRect().x() << ","
                                                      << recorder.painted.boundingRect().y() << " "
                                                      << recorder.painted.boundingRect().width() << "x"
                                                      << recorder.painted.boundingRect().height();
    }
}
