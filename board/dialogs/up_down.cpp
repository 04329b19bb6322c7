// SPDX-License-Identifier: MIT
#include "up_down.h"

#include <QKeyEvent>

namespace glint {

// Pairs two arrow buttons with a number edit. Arrow clicks, and Up or Down keys caught by an event
// filter on the edit, all go through Step, which works out the next number and has SetPosition
// write it back. The position starts at range.lo, and the edit's text is left alone until the
// first step.
UpDown::UpDown(QLineEdit* buddy, IntRange range, bool wrap, QWidget* parent)
    : QWidget(parent), buddy_(buddy), range_(range), wrap_(wrap), position_(range.lo) {
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName(QStringLiteral("上"));
    down_->setAccessibleName(QStringLiteral("下"));
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
    }
    setAccessibleName(buddy->accessibleName() + QStringLiteral(" アップダウン"));
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    buddy_->installEventFilter(this);
}

// Does no range check; Step limits the value beforehand.
void UpDown::SetPosition(int position) {
    position_ = position;
    buddy_->setText(QString::number(position));
}

// Text that is not a valid number is ignored and the last position counts. In a range of 1 to 10,
// up from 10 gives 1 with wrap and 10 without.
void UpDown::Step(int delta) {
    // A valid number typed into the edit is where the step starts from.
    if (auto typed = CheckIntField(buddy_->text().toStdString(), range_).value) position_ = *typed;
    int next = position_ + delta;
    if (next > range_.hi) next = wrap_ ? range_.lo : range_.hi;
    if (next < range_.lo) next = wrap_ ? range_.hi : range_.lo;
    SetPosition(next);
}

void UpDown::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // An odd height gives the down arrow the extra pixel.
    down_->setGeometry(0, half, width(), height() - half);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Consumes the key so the edit does not handle it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace glint
