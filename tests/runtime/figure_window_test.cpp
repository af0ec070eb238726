// The canvas's properties as the application reads and writes them through its FigureWindow.
#include "runtime/figure_window.h"
#include "tests/runtime/runtime_fixture.h"

#include <functional>

namespace {

class FigureWindowTest : public RuntimeTest {
protected:
    rt::FigureWindow canvas() { return rt::FigureWindow(runtime, fake::Library(), kCanvas); }
};

struct Property {
    const char* name;
    std::function<std::int64_t(const rt::FigureWindow&)> get;
    std::function<void(rt::FigureWindow&, std::int32_t)> set;
    std::int64_t failure;  // what it reads as without a canvas
};

// Every property with its getter and setter: the colour's failure value is the default colour,
// not black, so that a dialog showing it offers the default.
const std::vector<Property>& Properties() {
    using W = rt::FigureWindow;
    static const std::vector<Property> all = {
        {"CurrentPage", [](const W& w) { return w.CurrentPage(); }, [](W& w, std::int32_t v) { w.SetCurrentPage(v); }, -1},
        {"BackColor", [](const W& w) { return w.BackColor(); },
         [](W& w, std::int32_t v) { w.SetBackColor(static_cast<std::uint32_t>(v)); }, 0xFF000000},
        {"Border", [](const W& w) { return w.Border(); }, [](W& w, std::int32_t v) { w.SetBorder(v); }, 0},
        {"AllowScroll", [](const W& w) { return w.AllowScroll(); }, [](W& w, std::int32_t v) { w.SetAllowScroll(v != 0); }, 0},
        {"DisplayScale", [](const W& w) { return w.DisplayScale(); }, [](W& w, std::int32_t v) { w.SetDisplayScale(v); }, 0},
        {"AllowTextEdit", [](const W& w) { return w.AllowTextEdit(); },
         [](W& w, std::int32_t v) { w.SetAllowTextEdit(v != 0); }, 0},
        {"AllowPopupMenu", [](const W& w) { return w.AllowPopupMenu(); },
         [](W& w, std::int32_t v) { w.SetAllowPopupMenu(v != 0); }, 0},
    };
    return all;
}

}  // namespace

// Without a canvas behind it every property reads as its failure value, and setting one does
// nothing.
TEST_F(FigureWindowTest, PropertiesOfAUnitThatIsGoneReadAsTheirFailureValues) {
    rt::FigureWindow w = canvas();
    ASSERT_FALSE(w.exists());
    for (const Property& p : Properties()) {
        SCOPED_TRACE(p.name);
        p.set(w, 1);
        EXPECT_EQ(p.get(w), p.failure);
    }
    EXPECT_EQ(w.PageCount(), 0);
    EXPECT_EQ(w.FigureCount(), 0);
    EXPECT_EQ(w.DocumentContent(), std::nullopt);
    EXPECT_FALSE(w.LastContentIncomplete());
}

// Each setter reaches its own property and no other.
TEST_F(FigureWindowTest, EachPropertyIsSetAloneAndReadBack) {
    ASSERT_NE(makeCanvas(), nullptr);
    rt::FigureWindow w = canvas();
    for (const Property& p : Properties()) {
        SCOPED_TRACE(p.name);
        std::vector<std::int64_t> before;
        for (const Property& q : Properties()) before.push_back(q.get(w));
        const std::int64_t value = p.get(w) == 0 ? 1 : 0;
        p.set(w, static_cast<std::int32_t>(value));
        EXPECT_EQ(p.get(w), value);
        for (std::size_t i = 0; i < Properties().size(); ++i) {
            if (Properties()[i].name != p.name) {
                EXPECT_EQ(Properties()[i].get(w), before[i]) << "changed too: " << Properties()[i].name;
            }
        }
    }
}
