#pragma once
// A pair of small arrow buttons beside an edit that step the edit's value. The buttons keep
// no value of their own: each click (or an Up or Down key in the edit) only reports the step
// direction, and the owner changes the edit's text itself.

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace plat {

class UpDownButtons : public QWidget {
    Q_OBJECT
public:
    explicit UpDownButtons(QWidget* parent = nullptr);

    // Places the buttons inside the right end of buddy (which gives up that width) and lets
    // the Up and Down keys in buddy step too.
    void SetBuddy(QWidget* buddy);
    QWidget* Buddy() const { return buddy_; }

    // Reports one step as a click on the arrow does: -1 for the up arrow, +1 for the down one.
    void Step(int delta);
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void stepped(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    QPointer<QWidget> buddy_;
};

}  // namespace plat
