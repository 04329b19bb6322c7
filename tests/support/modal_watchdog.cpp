// SPDX-License-Identifier: MIT
#include "modal_watchdog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include "modal_answer.h"

namespace glint::testing {

// A 50 ms timer compares the active modal window with the one seen at the previous tick and
// restarts the clock on a change; a window that outlasts the deadline is described in a test
// failure and then closed. The timer needs a running event loop, which a modal exec() supplies.
int ModalDeadlineMs() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("GLINT_TEST_MODAL_DEADLINE_MS", &ok);
    return ok && ms > 0 ? ms : 10000;
}

QString DescribeWindow(const QWidget* window) {
    if (!window) return QStringLiteral("no window");
    QString s =
        QStringLiteral("%1 \"%2\"")
            .arg(QString::fromLatin1(window->metaObject()->className()), window->windowTitle());
    if (auto* box = qobject_cast<const QMessageBox*>(window))
        s += QStringLiteral(" saying \"%1\"").arg(box->text());
    return s;
}

void CloseModal(QWidget* window) {
    if (!window) return;
    if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
    // A dialog may refuse to be rejected; hiding it still ends its exec().
    if (window->isVisible()) window->hide();
}

ModalWatchdog::ModalWatchdog(int deadlineMs) : deadlineMs_(deadlineMs) {
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
    timer_.start();
}

void ModalWatchdog::Check() {
    QWidget* modal = QApplication::activeModalWidget();
    // watched_ is a QPointer, so a window destroyed between ticks reads as null here.
    if (modal != watched_) {
        watched_ = modal;
        since_.start();
        return;
    }
    if (!modal || since_.elapsed() < deadlineMs_) return;
    const bool answered = modal->property(kAnsweredProperty).toBool();
    ADD_FAILURE() << "modal window " << DescribeWindow(modal).toStdString()
                  << (answered ? " was answered but stayed open" : " was never answered") << " for "
                  << deadlineMs_ << " ms; the test support closed it";
    // Forgotten first, so a window still modal at the next tick gets a fresh deadline, not a
    // failure every 50 ms.
    watched_ = nullptr;
    CloseModal(modal);
}

}  // namespace glint::testing
