// SPDX-License-Identifier: MIT
#include "wait_state.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace glint {

WaitState::WaitState(QWidget* page) : QObject(page), page_(page) {}

WaitState::~WaitState() { End(); }

void WaitState::Begin() {
    if (active_) return;
    active_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
}

void WaitState::End() {
    if (!active_) return;
    active_ = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool WaitState::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != page_->window()) return false;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (std::find(through_.begin(), through_.end(), w) != through_.end()) return false;
    return true;
}

}  // namespace glint
