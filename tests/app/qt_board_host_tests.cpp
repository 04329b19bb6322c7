// SPDX-License-Identifier: MIT
// The Qt host: what its dialogs show, that nothing opens while the window is
// closing, the cursor display count, and the two 1000 ms timers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "cp932.h"
#include "log_font.h"
#include "modal_answer.h"
#include "qt_board_host.h"
#include "wait_for.h"

namespace glint {

using glint::testing::WaitFor;
namespace {

// Drives the host with a plain widget as its window and two callbacks, one recording repaint
// requests and one answering whether the window is closing. Calls that can open a dialog run from
// the event loop while a helper answers the dialog, and the tests then compare what the dialog
// showed with what the call left behind. Cursor and timer calls return at once, so they are
// checked directly.
constexpr int kWaitMs = 5000;

class QtBoardHostTest : public ::testing::Test {
protected:
    // The callbacks reach closing_ and repaints_ through this, so a test can flip closing_ after
    // construction. host_ is declared last, which makes it the first member destroyed, while
    // window_ still exists.
    QtBoardHostTest()
        : host_(
              &window_, [this](bool erase) { repaints_.push_back(erase); },
              [this] { return closing_; }) {}

    // Runs answer on the modal window that the call opens; false when none opened.
    bool WithModal(const std::function<void()>& call, const std::function<void(QWidget*)>& answer) {
        testing::ModalAnswer modal(answer);
        // The call can block in a dialog's own event loop, so it starts from a timer while WaitFor
        // keeps events running.
        QTimer::singleShot(0, [&] {
            call();
            done_ = true;
        });
        // Waiting for done_ keeps the references held by the lambda valid until the call has
        // returned, also when no dialog opened.
        EXPECT_TRUE(WaitFor([&] { return done_; }, kWaitMs));
        // Ready for another call in the same test.
        done_ = false;
        return modal.Seen();
    }

    QWidget window_;
    bool closing_ = false;
    bool done_ = false;
    std::vector<bool> repaints_;
    QtBoardHost host_;
};

TEST_F(QtBoardHostTest, WarningIsAModalBoxWithWarningIconAndOk) {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    const bool opened =
        WithModal([&] { host_.ShowWarning("comment3.txtがありません。", "エラー発生！"); },
                  [&](QWidget* w) {
                      auto* box = qobject_cast<QMessageBox*>(w);
                      ASSERT_NE(box, nullptr);
                      text = box->text();
                      title = box->windowTitle();
                      icon = box->icon();
                      buttons = box->standardButtons();
                      box->button(QMessageBox::Ok)->click();
                  });
    ASSERT_TRUE(opened);
    EXPECT_EQ(text, QStringLiteral("comment3.txtがありません。"));
    EXPECT_EQ(title, QStringLiteral("エラー発生！"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST_F(QtBoardHostTest, FontDialogReturnsTheChoiceAsALogFont) {
    LogFont font = DefaultLogFont(-32);
    bool chosen = false;
    const bool opened = WithModal([&] { chosen = host_.ChooseFont(font); },
                                  [&](QWidget* w) {
                                      auto* dialog = qobject_cast<QFontDialog*>(w);
                                      ASSERT_NE(dialog, nullptr);
                                      // Opens on the stored 32-pixel font: 24 pt.
                                      EXPECT_EQ(dialog->currentFont().pointSize(), 24);
                                      QFont pick(QStringLiteral("DejaVu Sans"));
                                      pick.setPointSize(12);
                                      pick.setBold(true);
                                      dialog->setCurrentFont(pick);
                                      dialog->accept();
                                  });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(chosen);
    // 12 pt at 96 dots per inch is 12 * 96 / 72 = 16 pixels. The sign is negative because lfHeight
    // then means the character height, not the cell height.
    EXPECT_EQ(font.lfHeight, -16);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(cp932::ToUtf8(font.lfFaceName), "DejaVu Sans");
}

TEST_F(QtBoardHostTest, CancelledFontDialogLeavesTheFont) {
    LogFont font = DefaultLogFont(-16);
    // Starts true, so the false below must come from the call.
    bool chosen = true;
    ASSERT_TRUE(WithModal([&] { chosen = host_.ChooseFont(font); },
                          [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(font, DefaultLogFont(-16));
}

TEST_F(QtBoardHostTest, WhileClosingNoDialogOpens) {
    // The callback reads the flag when it is asked, so setting it after the host was built is
    // enough.
    closing_ = true;
    LogFont font = DefaultLogFont(-16);
    bool chosen = true;
    const bool opened = WithModal(
        [&] {
            host_.ShowWarning("x", "y");
            chosen = host_.ChooseFont(font);
            host_.OpenSettings();
        },
        [](QWidget* w) { w->close(); });
    EXPECT_FALSE(opened);
    EXPECT_FALSE(chosen);
}

TEST_F(QtBoardHostTest, CursorIsBlankWhileTheCountIsNegative) {
    struct Step {
        bool show;
        int count;
        Qt::CursorShape shape;
    };
    // Counts run from 0: two hides give -1 and -2, so the first show still leaves the cursor blank
    // and the second brings the arrow back. The last hide goes from 1 to 0, which is still
    // visible.
    const Step steps[] = {
        {false, -1, Qt::BlankCursor}, {false, -2, Qt::BlankCursor}, {true, -1, Qt::BlankCursor},
        {true, 0, Qt::ArrowCursor},   {true, 1, Qt::ArrowCursor},   {false, 0, Qt::ArrowCursor},
    };
    for (const Step& s : steps) {
        host_.ShowCursor(s.show);
        EXPECT_EQ(host_.CursorCount(), s.count);
        EXPECT_EQ(window_.cursor().shape(), s.shape) << s.count;
    }
}

TEST_F(QtBoardHostTest, RepaintsAndTimers) {
    host_.RequestRepaint(false);
    host_.RequestRepaint(true);
    EXPECT_EQ(repaints_, (std::vector<bool>{false, true}));

    EXPECT_EQ(host_.ScheduleTimer().interval(), 1000);
    EXPECT_EQ(host_.ClockTimer().interval(), 1000);
    host_.StartScheduleTimer();
    EXPECT_TRUE(host_.ScheduleTimer().isActive());
    EXPECT_FALSE(host_.ClockTimer().isActive());
    host_.StartClockTimer();
    // The two timers are independent: stopping one must leave the other running.
    host_.StopScheduleTimer();
    EXPECT_FALSE(host_.ScheduleTimer().isActive());
    EXPECT_TRUE(host_.ClockTimer().isActive());
    host_.StopClockTimer();
    EXPECT_FALSE(host_.ClockTimer().isActive());
}

}  // namespace
}  // namespace glint
