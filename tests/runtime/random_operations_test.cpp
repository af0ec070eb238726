// Seeded random runs of what the application and the user do to a canvas: popup commands,
// canvas and figure-set commands, mouse input, pastes of real and random blocks, content
// and page changes. After every step the document must write, read and write again to the
// same bytes, and nothing the view or a set holds may point at a figure off its page.
// OSTRAND_RANDOM_LOG=1 prints the steps of every run.

#include "engine/objects/cmbobj.h"
#include "engine/objects/linegraph.h"
#include "engine/objects/richgraph.h"
#include "engine/objects/simplefigures.h"
#include "engine/unit/canvas_unit.h"
#include "engine/unit/canvas_wnd.h"
#include "engine/view/drag_controller.h"
#include "engine/view/figure_set.h"
#include "engine/view/figure_source.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_menu.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/scripted_prompts.h"
#include "runtime/figure_window.h"
#include "runtime/runtime.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr rt::UnitKey kKey{5, 1};

// A small document of every class that has a record: predefined and custom figures, plain
// shapes, a text box, a polyline and a group holding a group.
plat::Bytes StartDocument() {
    CViewPageList list;
    CViewPage* a = list.ResetToOnePage();
    const CRect first{100, 100, 400, 300};
    a->AppendFigure(3, &first);
    a->AppendFigure(40);
    a->AppendFigure(-1);
    a->ObjectAt(1)->rect = {500, 200, 800, 700};
    a->ObjectAt(1)->rotation = 450;
    auto shape = std::make_unique<CGraphCom>();
    shape->rect = {50, 600, 250, 900};
    a->AddObject(std::move(shape));
    auto line = std::make_unique<CLineGraph>();
    line->rect = {300, 800, 700, 1000};
    line->SetPoints({{0, 0}, {200, 150}, {400, 0}});
    line->refWidth = 400;
    line->refHeight = 200;
    a->AddObject(std::move(line));
    {
        auto inner = std::make_unique<CCmbObj>();
        std::vector<std::unique_ptr<CBaseCom>> two;
        two.push_back(std::make_unique<CRectCom>());
        two.back()->rect = {0, 0, 100, 100};
        two.push_back(std::make_unique<CNPTextBox>());
        two.back()->rect = {150, 0, 300, 80};
        inner->GroupMembers(std::move(two));
        auto outer = std::make_unique<CCmbObj>();
        std::vector<std::unique_ptr<CBaseCom>> one;
        one.push_back(std::move(inner));
        auto rich = std::make_unique<CRichGraph>(7);
        rich->rect = {400, 0, 500, 120};
        one.push_back(std::move(rich));
        outer->GroupMembers(std::move(one));
        a->AddObject(std::move(outer));
    }
    CViewPage* b = list.AppendPage();
    b->AppendFigure(20);
    b->AppendFigure(70);
    a->ObjectAt(0)->linkName = b->pageName;
    return WriteDocument(list);
}

class RandomOperations {
public:
    RandomOperations(rt::Runtime& runtime, CCanvasWnd* canvas, unsigned seed)
        : runtime_(runtime), canvas_(canvas), seed_(seed), rng_(seed) {}

    // Runs steps and gives the log of what was done, ending at the first broken rule.
    void Run(int steps) {
        const std::string skip = qEnvironmentVariable("OSTRAND_RANDOM_SKIP").toStdString();
        std::unordered_set<int> skipped;
        std::istringstream in(skip);
        for (int n; in >> n;) skipped.insert(n);
        for (int i = 0; i < steps && !::testing::Test::HasFailure(); ++i) {
            // Each step draws from its own sequence, so a run can be shortened step by step
            // while the steps left do what they did.
            rng_.seed(seed_ * 100003u + static_cast<unsigned>(i));
            if (skipped.count(i)) continue;
            log_ << "#" << i << " ";
            Step();
            Check();
        }
        if (::testing::Test::HasFailure()) ADD_FAILURE() << "steps so far:\n" << log_.str();
        sets_.clear();
        if (qEnvironmentVariableIsSet("OSTRAND_RANDOM_LOG")) std::fprintf(stderr, "%s", log_.str().c_str());
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    CViewWnd* View() const { return canvas_->View(); }
    rt::FigureWindow Window() { return rt::FigureWindow(runtime_, CanvasUnitLibrary(), kKey); }

    int FigureCount() {
        CViewPage* page = View()->CurrentPage();
        return page ? page->ObjectCount() : 0;
    }

    QPoint RandomPixel() { return QPoint(Between(-5, 405), Between(-5, 305)); }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        clock_ += type == QEvent::MouseButtonPress ? 1000 : 10;
        QWidget* port = View()->viewport();
        QMouseEvent e(type, QPointF(at), port->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        e.setTimestamp(clock_);
        QApplication::sendEvent(port, &e);
    }

    int RandomCommandId() {
        const auto items = ViewPopupMenuItems();
        for (;;) {
            const ViewMenuItem& item = items[static_cast<std::size_t>(Pick(static_cast<int>(items.size())))];
            if (item.id) return item.id;
        }
    }

    plat::Bytes RandomBlock() {
        plat::Bytes block;
        const std::optional<plat::Bytes> held = plat::ClipboardViewMark();
        if (held && Pick(2)) {
            block = *held;
            const int flips = Pick(4);
            for (int k = 0; k < flips && !block.empty(); ++k)
                block[static_cast<std::size_t>(Pick(static_cast<int>(block.size())))] = static_cast<std::uint8_t>(Pick(256));
            if (Pick(3) == 0) block.resize(block.size() + 16, 0);
        } else {
            block.resize(static_cast<std::size_t>(Between(1, 64)));
            for (auto& b : block) b = static_cast<std::uint8_t>(Pick(256));
        }
        return block;
    }

    void SetOperation(rt::FigureInterface& set) {
        const int op = Pick(21);
        log_ << " set-op " << op;
        switch (op) {
        case 0: set.Delete(); break;
        case 1: set.AdjustLayer(Between(0, 3)); break;
        case 2: set.Flip(Between(0, 3)); break;
        case 3: set.Arrange(Between(0, 7)); break;
        case 4: set.Nudge(Between(0, 9)); break;
        case 5: set.SetRotation(Between(-4000, 8000)); break;
        case 6: set.SetBounds(Between(-100, 3000), std::nullopt, Between(-50, 2000), Between(0, 2000)); break;
        case 7: set.MoveFigures(Between(-10, 400), Between(-10, 300), Between(0, 200), std::nullopt); break;
        case 8: set.SetFigureKind(Between(-2, 112)); break;
        case 9: {
            plat::Bytes program(static_cast<std::size_t>(Between(0, 12)));
            for (auto& b : program) b = static_cast<std::uint8_t>(Pick(4));
            set.SetCustomFigure(program);
            break;
        }
        case 10: set.Copy(); break;
        case 11: set.Paste(); break;
        case 12: set.Cut(); break;
        case 13: set.Lock(); break;
        case 14: set.Unlock(); break;
        case 15: set.Group(); break;
        case 16: set.Ungroup(); break;
        case 17: set.SetFont(std::string("abc"), Between(-5, 80), 0x112233, Pick(2) == 0, std::nullopt, true, false); break;
        case 18: set.Refresh(); break;
        case 19: set.GetDrawingData(); break;
        default: {
            std::int32_t angle = 0;
            set.GetRotation(&angle);
            break;
        }
        }
    }

    void Step() {
        const int what = Pick(12);
        log_ << "step " << what;
        rt::FigureWindow w = Window();
        switch (what) {
        case 0:
        case 1: {
            const int id = RandomCommandId();
            log_ << " menu 0x" << std::hex << id << std::dec;
            View()->RunCommand(id);
            break;
        }
        case 2: {
            // A new set, or one kept from earlier steps whose figures may have gone since.
            if (sets_.empty() || Pick(3) == 0) {
                const int n = FigureCount();
                const int how = Pick(3);
                log_ << " new set " << how;
                if (how == 0) {
                    sets_.push_back(w.GetFigureInterface(-1));
                } else if (how == 1) {
                    sets_.push_back(w.GetFigureInterface(Between(-2, n)));
                } else {
                    std::vector<std::int32_t> indices(static_cast<std::size_t>(Between(0, 4)));
                    for (auto& i : indices) i = Between(-1, n);
                    sets_.push_back(w.GetFigureInterface(indices));
                }
                if (sets_.size() > 3) sets_.pop_front();
            }
            SetOperation(sets_[static_cast<std::size_t>(Pick(static_cast<int>(sets_.size())))]);
            break;
        }
        case 3: {
            const int kind = Between(-1, 111);
            log_ << " add " << kind;
            w.AddFigure(kind);
            break;
        }
        case 4: {
            const int page = Between(-1, w.PageCount());
            log_ << " page " << page;
            w.SetCurrentPage(page);
            break;
        }
        case 5: {
            log_ << " insert page";
            w.InsertPage(std::nullopt, Between(-1, w.PageCount()));
            break;
        }
        case 6: {
            const plat::Bytes block = RandomBlock();
            log_ << " paste " << block.size() << " bytes";
            plat::SetClipboardViewMark(block);
            View()->RunCommand(ID_EDIT_PASTE);
            break;
        }
        case 7: {
            // A drag: moving, resizing or turning what is under the press, a rubber band,
            // or the creation of a chosen figure; ended by the release, or cancelled by Esc
            // or the right button, with scroll ticks while the pointer is outside.
            const QPoint from = RandomPixel();
            const QPoint to = Pick(4) == 0 ? QPoint(Between(-60, 460), Between(-60, 360)) : RandomPixel();
            const int how = Pick(5);
            if (how == 1) source.Choose(Between(0, 110));
            log_ << " drag " << how << " (" << from.x() << "," << from.y() << ")-(" << to.x() << "," << to.y() << ")";
            Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
            Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
            Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
            if (how == 2) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
                QApplication::sendEvent(View(), &esc);
            } else if (how == 3) {
                Mouse(QEvent::MouseButtonPress, to, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
            } else if (how == 4) {
                View()->Drags().TimerTick();
            }
            Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
            source.ClearPaletteSelection();
            break;
        }
        case 8: {
            // The right button and a command from the popup menu.
            const QPoint at = RandomPixel();
            nextMenuChoice_ = Pick(4) == 0 ? 0 : RandomCommandId();
            log_ << " popup (" << at.x() << "," << at.y() << ") 0x" << std::hex << nextMenuChoice_ << std::dec;
            Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
            Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
            break;
        }
        case 9: {
            // The whole content replaced: the document as it is, a damaged copy or nothing.
            plat::Bytes doc = w.DocumentContent().value_or(plat::Bytes{});
            const int how = Pick(3);
            if (how == 1 && doc.size() > 12) doc[static_cast<std::size_t>(Between(12, static_cast<int>(doc.size()) - 1))] ^= 0x5A;
            if (how == 2) doc.resize(doc.size() / 2);
            log_ << " content " << how;
            w.SetDocumentContent(doc);
            break;
        }
        case 10: {
            log_ << " indices";
            w.GetSelectedIndices();
            w.GetAllIndices();
            w.GetVisibleWidth();
            w.Redraw();
            break;
        }
        default: {
            const int n = FigureCount();
            log_ << " select";
            View()->RemoveFromSelection(nullptr);
            for (int k = Pick(4); k > 0 && n > 0; --k) View()->AddToSelection(View()->CurrentPage()->ObjectAt(Pick(n)), true);
            break;
        }
        }
        if (qEnvironmentVariableIsSet("OSTRAND_RANDOM_TRACE")) std::fprintf(stderr, "%s\n", log_.str().c_str()), log_.str("");
        QCoreApplication::sendPostedEvents();
        log_ << "\n";
    }

    void Check() {
        CViewWnd* view = View();
        // The document writes and reads whole, and what was read writes back to the same
        // bytes. (A property list emptied in memory writes a zero length, which the store
        // reads back as no list at all; so the bytes of the first writing may differ from the
        // second in those six bytes, and are compared by size only.)
        plat::Bytes first;
        ASSERT_NO_THROW(first = WriteDocument(view->PageList()));
        CViewPageList again;
        ASSERT_TRUE(ReadDocument(again, first).complete()) << "what the canvas holds must read whole";
        const plat::Bytes second = WriteDocument(again);
        ASSERT_EQ(second.size(), first.size());
        CViewPageList third;
        ASSERT_TRUE(ReadDocument(third, second).complete());
        ASSERT_EQ(WriteDocument(third), second);

        std::unordered_set<const CBaseCom*> onPage;
        if (CViewPage* page = view->CurrentPage())
            for (const auto& o : page->Objects()) onPage.insert(o.get());
        for (CBaseCom* o : view->Selection()) ASSERT_TRUE(onPage.count(o)) << "a selected figure is off the page";
        if (CBaseCom* holder = view->CaptureHolder()) {
            ASSERT_TRUE(onPage.count(holder));
        }
        if (CBaseCom* hovered = view->HoveredObject()) {
            ASSERT_TRUE(onPage.count(hovered));
        }

        std::unordered_set<const CBaseCom*> anyPage;
        for (int i = 0; i < view->PageList().Count(); ++i)
            for (const auto& o : view->PageList().PageAt(i)->Objects()) anyPage.insert(o.get());
        std::unordered_set<const void*> sets;
        for (const rt::FigureInterface& v : sets_) {
            CFigureSet* set = FigureSetTable::Find(reinterpret_cast<std::uintptr_t>(v.set()));
            ASSERT_NE(set, nullptr);
            sets.insert(set);
            for (CBaseCom* m : set->ValidMembers()) ASSERT_TRUE(anyPage.count(m)) << "a set uses a figure off its pages";
        }
        ASSERT_EQ(runtime_.allocator().liveBlocks(), sets_.size()) << "one block per value held, nothing else";
        ASSERT_EQ(FigureSetTable::LiveCount() - baseSets_, sets.size());
    }

public:
    int nextMenuChoice_ = 0;
    PredefinedFigureSource source;
    std::size_t baseSets_ = 0;

private:
    rt::Runtime& runtime_;
    CCanvasWnd* canvas_;
    unsigned seed_;
    std::mt19937 rng_;
    std::deque<rt::FigureInterface> sets_;
    std::ostringstream log_;
    std::uint64_t clock_ = 1000000;
};

}  // namespace

class RandomOperationTest : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        liveFigures = CBaseCom::LiveObjectCount();
        liveSets = FigureSetTable::LiveCount();
        form = std::make_unique<QWidget>();
        form->resize(420, 320);
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->show();
        rt::UnitPlacement placement;
        placement.parent = form.get();
        placement.rect = QRect(0, 0, 400, 300);
        canvas = dynamic_cast<CCanvasWnd*>(runtime.createUnit(CanvasUnitLibrary(), kKey, placement));
        ASSERT_NE(canvas, nullptr);
        canvas->show();
        rt::FigureWindow(runtime, CanvasUnitLibrary(), kKey).SetDocumentContent(StartDocument());
        ASSERT_FALSE(canvas->LastContentIncomplete());
        QGuiApplication::clipboard()->clear();
    }

    void TearDown() override {
        form.reset();
        EXPECT_EQ(runtime.allocator().liveBlocks(), 0u);
        EXPECT_EQ(FigureSetTable::LiveCount(), liveSets);
        EXPECT_EQ(CBaseCom::LiveObjectCount(), liveFigures);
    }

    std::size_t liveFigures = 0;
    std::size_t liveSets = 0;
    rt::Runtime runtime;
    std::unique_ptr<QWidget> form;
    CCanvasWnd* canvas = nullptr;
};

namespace {

// The popup's 属性 opens the property dialog: every other one is left with OK as it was
// shown, the rest cancelled, and a message box it raises is acknowledged.
class DialogAnswers : public plat::ScriptedPrompts {
public:
    int RunDialog(QDialog& dialog) override {
        dialog.show();
        if (ok_ = !ok_; ok_)
            dialog.accept();
        else
            dialog.reject();
        dialog.hide();
        return dialog.result();
    }
    plat::MessageAnswer Message(const plat::MessageRequest&, QWidget*) override { return plat::MessageAnswer::Ok; }

private:
    bool ok_ = false;
};

}  // namespace

TEST_P(RandomOperationTest, EveryStepKeepsTheDocumentWholeAndTheViewOnItsPage) {
    DialogAnswers answers;
    plat::ScopedPrompts scope(answers);
    RandomOperations run(runtime, canvas, GetParam());
    run.baseSets_ = liveSets;
    canvas->View()->SetFigureSource(&run.source);
    // Only the steps' own ticks scroll, so a run does the same whatever the machine's speed.
    canvas->View()->Drags().SetLiveTimer(false);
    const CViewWnd::PopupRunner previous =
        CViewWnd::SetPopupRunner([&run](QMenu&, const QPoint&) { return run.nextMenuChoice_; });
    run.Run(200);
    canvas->View()->SetFigureSource(nullptr);
    CViewWnd::SetPopupRunner(previous);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomOperationTest, ::testing::Range(1u, 13u));

// Shortest runs the random test found, kept as they were.
using RandomOperationFixture = RandomOperationTest;

// A predefined figure (kind 81) selected on a page of its own and painted on the canvas:
// after the figure's own clipped drawing, the drawing surface removed the clip with a clip
// operation Qt 6.4 mishandles on a widget, and stroking the selection handles crashed.
TEST_F(RandomOperationFixture, ASelectedClippingFigurePaintsOnTheCanvas) {
    rt::FigureWindow w(runtime, CanvasUnitLibrary(), kKey);
    w.SetCurrentPage(w.InsertPage());
    const int i = w.AddFigure(81);
    ASSERT_GE(i, 0);
    CViewWnd* view = canvas->View();
    view->AddToSelection(view->CurrentPage()->ObjectAt(i), false);
    QCoreApplication::sendPostedEvents();
    view->viewport()->repaint();
    EXPECT_EQ(view->Selection().size(), 1u);
}
