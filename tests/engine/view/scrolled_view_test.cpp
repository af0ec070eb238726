// A scrolled view shows and edits its page exactly as an unscrolled view shows and edits the
// same page moved back by the scroll origin: every figure, and every member of a group,
// draws from the rectangle the view hands it, never from where it lies on the page.
#include "tests/engine/view/mixed_figures.h"
#include "tests/engine/view/view_fixture.h"

#include "engine/objects/datamanager.h"
#include "engine/objects/runtime_class.h"
#include "engine/view/drag_controller.h"
#include "tests/engine/objects/picture_support.h"

#include <QScrollBar>

#include <ostream>
#include <string>
#include <vector>

using namespace viewtest;

namespace {

using mixedfig::Figure;
using mixedfig::Group;
using mixedfig::Polyline;

void Text(CRichGraph& g, const std::string& text) {
    const std::string record = std::string("\x01") + text + std::string("\0\0", 2);
    g.SetProperty(PROPKEY_TEXTS, record.data(), static_cast<std::uint16_t>(record.size()));
}

// The busy page with more that turns: polylines turned and mirrored, a turned group that
// holds a turned group and a turned polyline, turned text, a picture fill, and a speck far
// out that keeps both scroll bars on the page however it is moved.
std::vector<std::unique_ptr<CBaseCom>> ScrolledPage() {
    std::vector<std::unique_ptr<CBaseCom>> f = mixedfig::BusyFigures();

    auto turned = Polyline({2100, 200, 2700, 600}, {{0, 0}, {600, 100}, {300, 400}, {0, 300}}, 1, 0x0080FF);
    turned->rotation = 300;
    f.push_back(std::move(turned));
    auto flipped = Polyline({2100, 800, 2500, 1100}, {{0, 0}, {400, 300}, {100, 300}}, 2, 0x804000);
    flipped->flags |= OF_MIRROR_V;
    flipped->rotation = 1300;
    f.push_back(std::move(flipped));

    std::vector<std::unique_ptr<CBaseCom>> inner;
    inner.push_back(Group({0, 0, 400, 300}, 0, 450));
    auto leg = Polyline({400, 0, 600, 400}, {{0, 0}, {200, 200}, {0, 400}}, 1, 0x008080);
    leg->rotation = 600;
    inner.push_back(std::move(leg));
    auto outer = std::make_unique<CCmbObj>();
    outer->GroupMembers(std::move(inner));
    outer->rect = {2700, 100, 3500, 700};  // stretched from 600 x 400
    outer->rotation = 1700;
    f.push_back(std::move(outer));

    auto text = Figure(0, {2700, 900, 3300, 1300}, 0xFFFFC0);
    Text(*text, "scrolled");
    text->rotation = 200;
    f.push_back(std::move(text));
    auto star = Figure(62, {2200, 1300, 2600, 1700}, 0);
    star->fillKind = FILL_PICTURE;
    star->picPlacement = 10;
    EXPECT_TRUE(star->picture.SetFileBytes(picture_test::SolidGif(8, 8, qRgb(0, 0, 255))));
    f.push_back(std::move(star));

    f.push_back(Figure(2, {8000, 6000, 8010, 6010}, 0));
    return f;
}

void Fill(CViewWnd& v, CPoint shift) {
    for (auto& o : ScrolledPage()) {
        o->rect = {o->rect.left + shift.x, o->rect.top + shift.y, o->rect.right + shift.x, o->rect.bottom + shift.y};
        v.CurrentPage()->AddObject(std::move(o));
    }
    v.UpdateScrollRanges();
}

int Inked(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
}

struct Scroll {
    int zoom;  // percent
    int h, v;  // scroll positions
};

void PrintTo(const Scroll& s, std::ostream* os) { *os << s.zoom << "% scrolled to " << s.h << "," << s.v; }

class ScrolledViewTest : public ViewTest, public ::testing::WithParamInterface<Scroll> {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        RegisterFigureClasses();
        plain = std::make_unique<CViewWnd>();
        plain->Create(nullptr, 1, QRect(0, 0, 400, 300));
        plain->setAttribute(Qt::WA_DontShowOnScreen);
        plain->show();
        for (CViewWnd* v : {view.get(), plain.get()}) v->Drags().SetLiveTimer(false);
    }
    void TearDown() override {
        if (plat::MouseCaptureHolder()) plat::ReleaseMouseCapture();
        plain.reset();
        ViewTest::TearDown();
    }

    // The page in the view, scrolled; the same page moved back by the scroll origin in the
    // plain view, which stays at the top left.
    void Prepare(const Scroll& s) {
        view->SetZoom(s.zoom);
        Fill(*view, {0, 0});
        ASSERT_GE(view->horizontalScrollBar()->maximum(), s.h);
        ASSERT_GE(view->verticalScrollBar()->maximum(), s.v);
        view->horizontalScrollBar()->setValue(s.h);
        view->verticalScrollBar()->setValue(s.v);
        origin = view->GetScrollOrigin(true);
        ASSERT_NE(origin, (CPoint{0, 0}));
        plain->SetZoom(s.zoom);
        Fill(*plain, {-origin.x, -origin.y});
        ASSERT_EQ(plain->GetScrollOrigin(true), (CPoint{0, 0}));
        ASSERT_EQ(plain->viewport()->size(), view->viewport()->size());
    }

    // The same mouse input to one view or the other.
    void Send(CViewWnd& v, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        clock += type == QEvent::MouseButtonPress ? 1000 : 10;
        QMouseEvent e(type, QPointF(at), v.viewport()->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        e.setTimestamp(clock);
        QApplication::sendEvent(v.viewport(), &e);
    }

    CRect Back(CRect r) const { return {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y}; }

    std::unique_ptr<CViewWnd> plain;
    CPoint origin;
};

TEST_P(ScrolledViewTest, ABusyPagePaintsAsItsShiftedPageUnscrolled) {
    Prepare(GetParam());
    const QImage scrolled = view->RenderClientArea();
    EXPECT_EQ(scrolled, plain->RenderClientArea());
    EXPECT_GT(Inked(scrolled), 2000) << "the scrolled part shows figures";

    // With everything selected, the handles and the bounds that hit tests use as well.
    view->SelectAll();
    plain->SelectAll();
    EXPECT_EQ(view->RenderClientArea(), plain->RenderClientArea());
}

TEST_P(ScrolledViewTest, HitTestsFindWhatTheShiftedPageHasThere) {
    Prepare(GetParam());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "all selected" : "none selected");
        if (pass) {
            view->SelectAll();
            plain->SelectAll();
        }
        int hits = 0;
        const QSize client = view->viewport()->size();
        for (int y = 1; y < client.height(); y += 4)
            for (int x = 1; x < client.width(); x += 4) {
                CBaseCom* a = view->ObjectFromPoint({x, y});
                CBaseCom* b = plain->ObjectFromPoint({x, y});
                ASSERT_EQ(view->FigureIndexOf(a), plain->FigureIndexOf(b)) << "at " << x << "," << y;
                if (a) ++hits;
            }
        EXPECT_GT(hits, 200);
    }
}

// Drags on a scrolled page: the figure under the press moves by the drag, and its outline
// during the drag and the page after it look as on the shifted page.
TEST_P(ScrolledViewTest, FiguresDraggedOnAScrolledPageLandAsOnTheShiftedPage) {
    Prepare(GetParam());
    const QRect client(QPoint(0, 0), view->viewport()->size());
    const QPoint by(37, -23);
    int dragged = 0;
    for (int index = 0; index < Page().ObjectCount(); ++index) {
        CBaseCom* figure = Page().ObjectAt(index);
        const CRect r = figure->rect;
        const QPoint from = PixelOf({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        if (!client.contains(from) || !client.contains(from + by)) continue;
        if (view->ObjectFromPoint({from.x(), from.y()}) != figure) continue;  // another lies on top there
        SCOPED_TRACE("figure " + std::to_string(index));
        ++dragged;
        CBaseCom* same = plain->CurrentPage()->ObjectAt(index);
        ASSERT_EQ(same->rect, Back(r));
        // The press and the release, each taken to the page.
        CPoint ends[2] = {{from.x(), from.y()}, {from.x() + by.x(), from.y() + by.y()}};
        view->DPtoLP(ends, 2);
        const CSize moved{ends[1].x - ends[0].x, ends[1].y - ends[0].y};

        QImage during[2];
        for (int k = 0; k < 2; ++k) {
            CViewWnd& v = k ? *plain : *view;
            Send(v, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            ASSERT_TRUE(v.InDrag());
            Send(v, QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton);
            during[k] = v.RenderClientArea();
            Send(v, QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
            ASSERT_FALSE(v.InDrag());
        }
        EXPECT_EQ(during[0], during[1]) << "the outline during the drag";
        EXPECT_EQ(figure->rect, (CRect{r.left + moved.cx, r.top + moved.cy, r.right + moved.cx, r.bottom + moved.cy}));
        EXPECT_EQ(same->rect, Back(figure->rect));
        EXPECT_EQ(view->RenderClientArea(), plain->RenderClientArea()) << "the page after the drag";
        EXPECT_EQ(view->ObjectFromPoint({from.x() + by.x(), from.y() + by.y()}), figure);
    }
    EXPECT_GT(dragged, 0) << "the scroll position must show a figure to drag";
}

INSTANTIATE_TEST_SUITE_P(Positions, ScrolledViewTest,
                         ::testing::Values(Scroll{100, 8, 6}, Scroll{100, 15, 18}, Scroll{100, 30, 20},
                                           Scroll{100, 45, 3}, Scroll{150, 40, 30}),
                         [](const ::testing::TestParamInfo<Scroll>& info) {
                             return "Zoom" + std::to_string(info.param.zoom) + "At" + std::to_string(info.param.h) +
                                    "x" + std::to_string(info.param.v);
                         });

}  // namespace
