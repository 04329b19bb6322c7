// SPDX-License-Identifier: MIT
// A program whose first test leaves a message box unanswered: run by
// check_modal_deadline.cmake, it must fail that test by the watchdog's deadline
// with the box's class and title, and still run the test after it.
#include <gtest/gtest.h>

#include <QMessageBox>

namespace {

TEST(ModalDeadlineProbe, LeavesAMessageBoxUnanswered) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Never answered"),
                    QStringLiteral("Nobody presses OK"));
    box.exec();
    SUCCEED() << "the box was closed for the test";
}

TEST(ModalDeadlineProbe, RunsAfterTheUnansweredOne) { SUCCEED(); }

}  // namespace
