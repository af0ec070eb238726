/*
 * Follows the mouse capture as it passes between widgets, is released, or ends with its holder's
 * life. Taking the capture returns the previous holder, and a widget that loses it receives an
 * event naming the new one. The holder is shared by the whole process, so each test must leave it
 * empty for the next.
 */
#include "platform/ui/mouse_capture.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using namespace plat;

namespace {

// Remembers every capture loss it hears of, with the widget that took the capture.
class Listener : public QWidget {
public:
    std::vector<QWidget*> losses;
    std::function<void()> onLoss;

protected:
    bool event(QEvent* e) override {
        if (e->type() == CaptureChangedEvent::EventType()) {
            losses.push_back(static_cast<CaptureChangedEvent*>(e)->newHolder());
            // Runs after the loss is recorded but still inside delivery of the event, so it sees
            // the state the loser sees.
            if (onLoss)
                onLoss();
            return true;
        }
        return QWidget::event(e);
    }
};

}  // namespace

TEST(MouseCapture, LoserIsToldWhoTookTheCapture) {
    Listener a, b;
    EXPECT_EQ(SetMouseCapture(&a), nullptr);
    EXPECT_TRUE(HasMouseCapture(&a));
    EXPECT_EQ(SetMouseCapture(&a), &a);  // taking it again tells nobody
    EXPECT_TRUE(a.losses.empty());

    EXPECT_EQ(SetMouseCapture(&b), &a);
    EXPECT_EQ(a.losses, std::vector<QWidget*>{&b});
    EXPECT_FALSE(HasMouseCapture(&a));
    EXPECT_TRUE(HasMouseCapture(&b));

    EXPECT_TRUE(ReleaseMouseCapture());
    // A plain release has no new holder, so the loser is told null.
    EXPECT_EQ(b.losses, std::vector<QWidget*>{nullptr});
    EXPECT_EQ(MouseCaptureHolder(), nullptr);
    EXPECT_FALSE(ReleaseMouseCapture());
}

TEST(MouseCapture, LoserSeesTheNewStateWhenTold) {
    Listener a, b;
    bool aHeldItWhenTold = true;
    // If the capture moved only after this event, a would still see itself as holder here and
    // release it in the middle of the handover.
    a.onLoss = [&] {
        aHeldItWhenTold = HasMouseCapture(&a);
        // What a capturing view does on the loss: release only what it still holds.
        if (HasMouseCapture(&a))
            ReleaseMouseCapture();
    };
    SetMouseCapture(&a);
    SetMouseCapture(&b);
    EXPECT_FALSE(aHeldItWhenTold);
    EXPECT_TRUE(HasMouseCapture(&b));
    EXPECT_TRUE(b.losses.empty());
    ReleaseMouseCapture();
}

TEST(MouseCapture, DestroyedHolderDropsTheCapture) {
    {
        Listener a;
        SetMouseCapture(&a);
    }
    EXPECT_EQ(MouseCaptureHolder(), nullptr);
    EXPECT_FALSE(ReleaseMouseCapture());
}
