/*
 * Gives view tests a live CViewWnd without a visible window and lets them watch what it does. Add
 * hands a SolidFigure to the current page; the messages that reach it are counted by code and
 * answered from fields a test can change. Input goes in as Qt events sent straight to the
 * viewport, so it is handled before the call returns, and the mouse events take their times from
 * one clock that moves forward. Popup menus go to the runner installed by SetUp, which records
 * them and answers with chosenCommand, until TearDown puts the former runner back.
 */
#pragma once
// An offscreen view of 400 x 300 pixels with figures that paint themselves as plain
// coloured rectangles, and synthetic mouse input delivered through the application.

#include "engine/objects/basecom.h"
#include "engine/view/viewwnd.h"
#include "platform/dc.h"
#include "platform/ui/mouse_capture.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace viewtest {

// A rectangle filled with one colour. It claims its rectangle from the background, answers
// hit tests on its body (unless it is see-through) and can ask for a cursor.
class SolidFigure : public CBaseCom {
public:
    explicit SolidFigure(plat::Colour c = 0x0000FF) : colour(c) {}

    int OnMessage(int code, void* param, void* result) override {
        // The count is taken before the switch, so messages passed on to the base class are
        // counted too.
        ++counts[code];
        switch (code) {
        case OM_DRAW: {
            auto* ctx = static_cast<ViewDrawContext*>(param);
            ctx->dc->FillRect(ctx->rect, plat::Brush::Solid(colour));
            return 0;
        }
        // The region is wanted in device pixels while the rectangle is in page units, so it is
        // mapped first and then normalised in case its sides come out reversed.
        case OM_GETREGION: {
            auto* ctx = static_cast<ViewDrawContext*>(param);
            *static_cast<QRegion*>(result) = plat::Dc::RectRegion(ctx->dc->LPtoDP(ctx->rect).Normalized());
            return 0;
        }
        case OM_HITTEST: {
            // -1 reports a miss, and for a see-through figure the geometry is not even looked at.
            if (seeThrough) return -1;
            auto* hit = static_cast<ViewHitContext*>(param);
            if (HitTest(hit->view, *hit->objectRect, *hit->bounds, *hit->point, nullptr, nullptr) == HIT_NONE)
                return -1;
            if (hit->mode == HITMODE_CURSOR) hit->view->SetViewCursor(ViewCursor::SizeAll);
            return 0;
        }
        case OM_DBLCLICK:
            // Here the result pointer brings a value in. It is saved before the callback runs, so
            // the callback can already read it.
            lastEditAllowed = *static_cast<bool*>(result);
            if (onDoubleClick) onDoubleClick();
            return 0;
        case OM_MOUSEDOWN:
            return mouseDownAnswer;
        default:
            return CBaseCom::OnMessage(code, param, result);
        }
    }

    int Count(int code) const {
        auto it = counts.find(code);
        return it == counts.end() ? 0 : it->second;
    }

    plat::Colour colour;
    bool seeThrough = false;
    int mouseDownAnswer = -1;
    bool lastEditAllowed = false;
    // Runs inside the double click, as an in-place editor's own event loop would.
    std::function<void()> onDoubleClick;
    std::map<int, int> counts;
};

// Records the view events it receives, with the figure's index at delivery.
class EventTarget : public QObject {
public:
    struct Seen {
        int code;
        CBaseCom* figure;
        int index;
    };
    explicit EventTarget(CViewWnd* v) : view(v) {}
    bool event(QEvent* e) override {
        if (e->type() != ViewEvent::EventType()) return QObject::event(e);
        auto* ve = static_cast<ViewEvent*>(e);
        seen.push_back({ve->code(), ve->figure().object, view->FigureIndexOf(ve->figure())});
        return true;
    }
    CViewWnd* view;
    std::vector<Seen> seen;
};

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The runner stands in for the menu's own event loop and captures this fixture, so it must
        // not stay installed after the test.
        previousRunner = CViewWnd::SetPopupRunner([this](QMenu& menu, const QPoint&) {
            ++menusShown;
            menuTitles.clear();
            for (QAction* a : menu.actions()) menuTitles.push_back(a->text());
            return chosenCommand;
        });
        view = std::make_unique<CViewWnd>();
        view->Create(nullptr, 1, QRect(0, 0, 400, 300));
        // This has to be set before show(), or a real window would appear.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The view goes first, while the runner it may call is still installed.
        view.reset();
        CViewWnd::SetPopupRunner(previousRunner);
    }

    CViewPage& Page() { return *view->CurrentPage(); }

    SolidFigure* Add(CRect r, int layer = 0, plat::Colour colour = 0x0000FF) {
        auto f = std::make_unique<SolidFigure>(colour);
        f->rect = r;
        f->layer = layer;
        SolidFigure* raw = f.get();
        Page().AddObject(std::move(f));
        view->UpdateScrollRanges();
        return raw;
    }

    // Client pixel of a page point at the current mapping and scroll position.
    QPoint PixelOf(CPoint page) {
        // With the origin scrolled to (1000,500), page point (1200,700) is (200,200) from the
        // visible corner, about pixel (76,76) at 1000 per mille and 96 dpi.
        const CPoint origin = view->GetScrollOrigin(true);
        CPoint p{page.x - origin.x, page.y - origin.y};
        view->LPtoDP(&p, 1);
        return QPoint(p.x, p.y);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // A press comes a second after the event before it, which keeps two separate clicks from
        // looking like a double click; other events follow after 10 ms.
        clock += type == QEvent::MouseButtonPress ? 1000 : 10;
        QMouseEvent e(type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), button, buttons, mods);
        e.setTimestamp(clock);
        QApplication::sendEvent(view->viewport(), &e);
    }
    void Move(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, b, b, m);
    }
    void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonRelease, at, b, Qt::NoButton, m);
    }
    void Click(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Press(at, b, m);
        Release(at, b, m);
    }
    // What the platform delivers for a double click: press, release, press, double click, release.
    void DoubleClick(QPoint at) {
        Press(at);
        Release(at);
        // The second half is built by hand because Mouse would put a full second before the press.
        // If the first press is at time t, its release is at t+10, the second press and the double
        // click at t+60, and the last release at t+70.
        clock += 50;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        press.setTimestamp(clock);
        QApplication::sendEvent(view->viewport(), &press);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        dbl.setTimestamp(clock);
        QApplication::sendEvent(view->viewport(), &dbl);
        clock += 10;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        release.setTimestamp(clock);
        QApplication::sendEvent(view->viewport(), &release);
    }
    void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPointF at(50, 50);
        // The angle is in eighths of a degree, so 120 is one notch of a usual wheel; the empty
        // first distance means that no pixel movement is given.
        QWheelEvent e(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &e);
    }

    std::unique_ptr<CViewWnd> view;
    CViewWnd::PopupRunner previousRunner;
    int chosenCommand = 0;
    int menusShown = 0;
    QStringList menuTitles;
    std::uint64_t clock = 100000;
};

}  // namespace viewtest
