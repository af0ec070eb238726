/*
 * Turns arrow clicks and Up or Down keys in the attached edit into one signal. Both routes meet in
 * Step, which stays silent while the widget is disabled. SetBuddy splits the edit's rectangle
 * between the two widgets once and installs the event filter that catches the keys.
 */
#include "platform/ui/up_down.h"

#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>

namespace plat {

UpDownButtons::UpDownButtons(QWidget* parent) : QWidget(parent) {
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    for (QToolButton* b : {up_, down_}) {
        // Holding an arrow down repeats clicked and so keeps stepping; NoFocus leaves the keyboard
        // focus in the edit meanwhile.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(6, 6));
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(1); });
}

void UpDownButtons::SetBuddy(QWidget* buddy) {
    // Without this the previous buddy's keys would still reach the filter. The QPointer is null if
    // that widget was destroyed.
    if (buddy_)
        buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (!buddy)
        return;
    buddy->installEventFilter(this);
    const QRect r = buddy->geometry();
    // Two thirds of the height, held to 10..16: a height of 21 gives 14, a height of 30 gives 20
    // and is cut to 16.
    const int w = std::max(10, std::min(16, r.height() * 2 / 3));
    buddy->setGeometry(r.left(), r.top(), std::max(0, r.width() - w), r.height());
    // QRect::right() is the last pixel inside, hence the + 1: with left 0, width 100 and w 14 the
    // buttons start at 99 - 14 + 1 = 86, just after the edit's 0..85.
    setGeometry(r.right() - w + 1, r.top(), w, r.height());
    setEnabled(buddy->isEnabled());
    setVisible(!buddy->isHidden());
}

void UpDownButtons::Step(int delta) {
    if (isEnabled())
        emit stepped(delta);
}

bool UpDownButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Step(key->key() == Qt::Key_Up ? -1 : 1);
            // The key is swallowed even when Step emits nothing, so the edit does not act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownButtons::resizeEvent(QResizeEvent*) {
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    // The lower button takes the odd pixel: height 21 splits into 10 and 11.
    down_->setGeometry(0, h, width(), height() - h);
}

}  // namespace plat
