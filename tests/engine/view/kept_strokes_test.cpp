// A figure's outline is stroked from the strokes kept when its region was built, instead of
// a second run of its program. Where that run would have drawn something else, the program
// runs: a line that starts where the pen was left by the figure before (a program whose
// first step is a line, not a move), and a program that draws nothing and leaves the pen
// where it is. Both must paint exactly the plain routes' pixels, on a first paint and on
// the repaints after it.
#include "tests/engine/view/view_fixture.h"

#include <cstdint>
#include <vector>

#include "engine/drawing/drawprogram.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/richgraph.h"

using namespace viewtest;

namespace {

constexpr int kRectangle = 2;  // 矩形
constexpr int kEllipse = 10;   // 椭圆

std::vector<std::uint8_t> Program(std::initializer_list<std::uint16_t> words) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t w : words) {
        bytes.push_back(std::uint8_t(w & 0xFF));
        bytes.push_back(std::uint8_t(w >> 8));
    }
    return bytes;
}

class KeptStrokesTest : public ViewTest {
protected:
    void TearDown() override {
        plat::Dc::SetShortcuts(true);
        ViewTest::TearDown();
    }

    // Rows of: a predefined figure (which leaves the pen at its outline's end), one whose
    // program draws nothing (and leaves the pen there), and one whose lines begin at the pen.
    void FillPage() {
        constexpr std::uint16_t M = DRAW_COORD_MAX;
        const std::vector<std::uint8_t> fromPen =
            Program({DA_LINETO, M / 2, 0, DA_LINETO, M, M, DA_LINETO, 0, M, DA_LINETO, M / 2, 0, DA_NONE});
        const std::vector<std::uint8_t> nothing = Program({DA_NONE});
        for (int i = 0; i < 24; ++i) {
            const int x = 20 + i % 6 * 110, y = 20 + i / 6 * 110;
            const CRect r{x, y, x + 80, y + 80};
            std::unique_ptr<CRichGraph> g;
            switch (i % 3) {
            case 0: g = std::make_unique<CRichGraph>(i % 2 ? kEllipse : kRectangle); break;
            // A predefined kind with a program of its own, as an adjusted figure has: its
            // region is built from that program (a custom figure has none).
            case 1:
                g = std::make_unique<CRichGraph>(kRectangle);
                ASSERT_TRUE(g->SetProperty(PROPKEY_PROGRAM, nothing.data(), std::uint16_t(nothing.size())));
                break;
            default:
                g = std::make_unique<CRichGraph>(kRectangle);
                ASSERT_TRUE(g->SetProperty(PROPKEY_PROGRAM, fromPen.data(), std::uint16_t(fromPen.size())));
                break;
            }
            g->rect = r;
            Page().AddObject(std::move(g));
        }
        view->UpdateScrollRanges();
    }

    QImage Render(bool shortcuts) {
        plat::Dc::SetShortcuts(shortcuts);
        return view->RenderClientArea();
    }

    static int Differing(const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
};

TEST_F(KeptStrokesTest, LinesFromThePenAndEmptyProgramsPaintAsThePlainRoutes) {
    view->resize(700, 500);
    FillPage();
    const QImage plain = Render(false);
    // Something of the lines from the pen shows: the plain page differs from one where those
    // figures are left out.
    int ink = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) ink += plain.pixel(x, y) != plain.pixel(0, 0);
    ASSERT_GT(ink, 1000);
    const QImage first = Render(true);
    EXPECT_EQ(Differing(plain, first), 0) << "first paint";
    const QImage repaint = Render(true);
    EXPECT_EQ(Differing(plain, repaint), 0) << "repaint";
    // After a figure in the middle moves, the pen reaches the next one from elsewhere.
    Page().ObjectAt(6)->rect = CRect{300, 300, 390, 390};
    const QImage plainMoved = Render(false);
    EXPECT_EQ(Differing(plainMoved, Render(true)), 0) << "repaint after a move";
}

}  // namespace
