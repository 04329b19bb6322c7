// SPDX-License-Identifier: MIT
// No test waits for ever on a modal window. The Qt test programs' main runs a
// watchdog: a modal window that stays the active one past the deadline fails
// the running test, with its class and title and whether an answer acted on
// it, and is then closed, so that the exec() waiting on it returns and the
// program goes on with the rest of the test and the tests after it.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace glint::testing {

// 10 s, or GLINT_TEST_MODAL_DEADLINE_MS where a test of the watchdog sets it.
int ModalDeadlineMs();

// "QMessageBox "title"" for failure messages.
QString DescribeWindow(const QWidget* window);

// Closes a modal window so that the event loop running it returns.
void CloseModal(QWidget* window);

class ModalWatchdog {
public:
    explicit ModalWatchdog(int deadlineMs = ModalDeadlineMs());
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

private:
    void Check();

    int deadlineMs_;
    QTimer timer_;
    QPointer<QWidget> watched_;
    QElapsedTimer since_;
};

}  // namespace glint::testing
