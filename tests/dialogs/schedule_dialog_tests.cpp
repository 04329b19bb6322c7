// SPDX-License-Identifier: MIT
// The time schedule dialog in-process: stored times shown, hours and minutes
// checked on OK, wrapping up-downs, all-clear, the running title clock, and
// that its edits reach the settings only through both OKs.
#include <gtest/gtest.h>

#include <QTest>

#include "board_fixture.h"
#include "modal_helper.h"
#include "open_settings.h"
#include "schedule_dialog.h"
#include "settings_dialog.h"

namespace glint {
namespace {

using testing::ClickAnswering;
using testing::Is;
using testing::ModalAnswer;

// Drives the schedule dialog through its controls, found by numeric object name, and compares its
// edits with the table behind them. The first tests build the dialog alone on a sample table and a
// settable clock, then read Table() back. The later ones open it from the settings dialog over a
// board, so an edit has to pass two OKs to reach the settings and the store. In those nested cases
// the answer for a dialog is set up before the click that opens it.
QLineEdit* Edit(QWidget& d, int id) { return d.findChild<QLineEdit*>(QString::number(id)); }

// Fills the first and last rows and leaves the others at their defaults, so tests can see both
// ends of the table as well as an untouched row.
ScheduleTable SampleTable() {
    ScheduleTable t;
    t[1] = {7, 30, "1,3", "", "2"};
    t[10] = {23, 59, "", "10", ""};
    return t;
}

TEST(ScheduleDialogTest, OpensOnTheStoredTable) {
    SettableClock clock;
    ScheduleDialog d(SampleTable(), clock);
    d.show();
    EXPECT_EQ(Edit(d, 1005)->text(), "7");
    EXPECT_EQ(Edit(d, 1006)->text(), "30");
    EXPECT_EQ(Edit(d, 1043)->text(), "1,3");
    EXPECT_EQ(Edit(d, 1044)->text(), "2");
    EXPECT_EQ(Edit(d, 1039)->text(), "23");
    EXPECT_EQ(Edit(d, 1041)->text(), "59");
    EXPECT_EQ(Edit(d, 1073)->text(), "10");
    // Row 2 was never filled in, and its hour shows as 0 rather than blank.
    EXPECT_EQ(Edit(d, 1007)->text(), "0");
    // Every edit is named by its row and column.
    EXPECT_EQ(Edit(d, 1005)->accessibleName(), "1 時");
    EXPECT_EQ(Edit(d, 1041)->accessibleName(), "10 分");
    EXPECT_EQ(Edit(d, 1062)->accessibleName(), "1 スプリット");
    EXPECT_EQ(Edit(d, 1064)->accessibleName(), "10 アニメート");
    // The expected size goes through the same font-based units as the template, so the check holds
    // whatever font the test machine has.
    EXPECT_EQ(d.size(), DialogUnits(TemplateFont()).Size(315, 289));
}

TEST(ScheduleDialogTest, OutOfRangeTimesBlockOk) {
    struct Case {
        int id;
        QString text;
        std::string message;
    };
    // One bad field per case: 24 is one past the last hour, 60 one past the last minute, and "x"
    // is no number, which has its own message without a range.
    const Case cases[] = {
        {1005, "24", "0 から 23 までの整数を入力してください。"},
        {1021, "60", "0 から 59 までの整数を入力してください。"},
        {1039, "x", "整数を入力してください。"},
    };
    for (const Case& c : cases) {
        SettableClock clock;
        ScheduleDialog d(SampleTable(), clock);
        d.show();
        Edit(d, c.id)->setText(c.text);
        const auto seen = ClickAnswering(d.findChild<QPushButton*>("1"));
        ASSERT_TRUE(seen) << c.id;
        EXPECT_EQ(seen->text, c.message);
        EXPECT_TRUE(d.isVisible());
        // The dialog's own focusWidget() is asked because it names the focused child even when the
        // offscreen window is not the active one.
        EXPECT_EQ(d.focusWidget(), Edit(d, c.id));
        EXPECT_EQ(d.Table()[1].hour, 7);  // the copy is untouched
    }
}

// Hour and minute wrap separately, with no carry. Up takes 23:59 to 0:00, where a carry from the
// minute would leave the hour at 1; down takes it back to 23:59, where a borrow would leave 22.
TEST(ScheduleDialogTest, UpDownsWrapAtBothEnds) {
    SettableClock clock;
    ScheduleDialog d(SampleTable(), clock);
    auto* hour = d.findChild<UpDown*>("1040");    // row 10 hour, at 23
    auto* minute = d.findChild<UpDown*>("1042");  // row 10 minute, at 59
    ASSERT_TRUE(hour && minute);
    hour->UpButton()->click();
    minute->UpButton()->click();
    EXPECT_EQ(Edit(d, 1039)->text(), "0");
    EXPECT_EQ(Edit(d, 1041)->text(), "0");
    hour->DownButton()->click();
    minute->DownButton()->click();
    EXPECT_EQ(Edit(d, 1039)->text(), "23");
    EXPECT_EQ(Edit(d, 1041)->text(), "59");
}

TEST(ScheduleDialogTest, TitleShowsTheRunningClockFromTheFirstTick) {
    SettableClock clock;
    clock.SetTime(9, 5, 3);
    ScheduleDialog d(SampleTable(), clock);
    d.show();
    // Must come before anything that runs the event loop, since a tick would already replace the
    // blanks with a time.
    EXPECT_EQ(d.windowTitle(), "時刻          ");
    // The macro runs the event loop while it waits, which lets the dialog tick; 10000 ms is the
    // upper limit, not a fixed delay. One-digit values are padded to two places, so the title
    // keeps its width.
    QTRY_COMPARE_WITH_TIMEOUT(d.windowTitle(), QString("時刻　 9時 5分 3秒"), 10000);
    clock.SetTime(12, 34, 56);
    QTRY_COMPARE_WITH_TIMEOUT(d.windowTitle(), QString("時刻　12時34分56秒"), 10000);
}

TEST(ScheduleDialogTest, ItemListsTakeOnlyWhatTheFileCanHold) {
    SettableClock clock;
    ScheduleDialog d(SampleTable(), clock);
    d.show();
    QLineEdit* comment = Edit(d, 1045);
    QTest::keyClicks(comment, "1,2");
    comment->insert(QString::fromUtf8("😀"));   // no cp932 form: refused
    comment->insert(QString::fromUtf8("，"));  // full-width comma: kept, skipped later
    EXPECT_EQ(comment->text(), "1,2，");
    d.accept();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // The table holds cp932 bytes: the three ASCII characters, then 0x81 0x43 for the full-width
    // comma.
    EXPECT_EQ(d.Table()[2].comments, "1,2\x81\x43");
}

// The board is built on host, clock and store, so it has to be declared after them: members are
// constructed in this order and destroyed in reverse.
struct ScheduleFixture {
    testing::WorkingFolder folder;
    testing::RecordingHost host;
    SettableClock clock;
    MemoryProfileStore store;
    Board board{host, clock, store};

    ScheduleFixture() {
        // Set on the board directly, not through the store. A schedule value found in the store
        // later was therefore written by the dialogs.
        board.settings.schedule = SampleTable();
        board.flags.mode = RunMode::Schedule;
    }
};

// The click opens the schedule dialog, so the ModalAnswer for it has to exist before this call.
void OpenSchedule(QWidget& settings) {
    settings.findChild<QPushButton*>(QString::number(kScheduleButtonId))->click();
}

TEST(ScheduleDialogTest, AllClearAnsweredNoChangesNothing) {
    SettableClock clock;
    ScheduleDialog d(SampleTable(), clock);
    d.show();
    // Answering No must leave the edits as they were; the checks below read an hour and an item
    // list from row 1.
    const auto seen = ClickAnswering(d.findChild<QPushButton*>("1061"), QMessageBox::No);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, "クリアしますか？");
    EXPECT_EQ(seen->title, "確認");
    EXPECT_EQ(seen->icon, QMessageBox::Question);
    EXPECT_EQ(seen->buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(Edit(d, 1005)->text(), "7");
    EXPECT_EQ(Edit(d, 1043)->text(), "1,3");
}

// All-clear empties the edits, not the table, so Cancel can still drop it. The settings dialog is
// then closed with OK, which shows that the cleared rows did not slip into its form.
TEST(ScheduleDialogTest, AllClearThenCancelKeepsTheTable) {
    ScheduleFixture f;
    bool cleared = false;
    ModalAnswer settings(Is<SettingsDialog>, [&](QWidget* s) {
        ModalAnswer schedule(Is<ScheduleDialog>, [&](QWidget* w) {
            ClickAnswering(w->findChild<QPushButton*>("1061"), QMessageBox::Yes);
            // Looks at row 1 and at the minute of row 10, so a clear that stopped short of the
            // last row would be noticed.
            cleared = Edit(*w, 1005)->text() == "0" && Edit(*w, 1043)->text().isEmpty() &&
                      Edit(*w, 1041)->text() == "0";
            w->findChild<QPushButton*>("2")->click();
        });
        OpenSchedule(*s);
        EXPECT_EQ(static_cast<SettingsDialog*>(s)->Form().schedule[1].hour, 7);
        s->findChild<QPushButton*>("1")->click();
    });
    OpenSettingsDialog(nullptr, f.board, {});
    ASSERT_TRUE(settings.Seen());
    EXPECT_TRUE(cleared);
    EXPECT_EQ(f.board.settings.schedule[1].comments, "1,3");
    // The store is not empty at this point, since OK writes the fonts even when nothing changed;
    // what counts is that no write went to the data section.
    for (const auto& w : f.store.Writes()) EXPECT_NE(w.section, kSectionData) << w.name;
}

// The schedule dialog is accepted in both rounds; the settings dialog is cancelled in the first
// and accepted in the second. The edits must be lost in the first and stored in the second.
TEST(ScheduleDialogTest, EditsReachTheSettingsOnlyThroughBothOks) {
    for (bool settingsOk : {false, true}) {
        ScheduleFixture f;
        ModalAnswer settings(Is<SettingsDialog>, [&](QWidget* s) {
            ModalAnswer schedule(Is<ScheduleDialog>, [&](QWidget* w) {
                Edit(*w, 1007)->setText("12");  // row 2 at 12:45, comments 4,5
                Edit(*w, 1009)->setText("45");
                Edit(*w, 1045)->setText("4,5");
                w->findChild<QPushButton*>("1")->click();
            });
            OpenSchedule(*s);
            s->findChild<QPushButton*>(settingsOk ? "1" : "2")->click();
        });
        OpenSettingsDialog(nullptr, f.board, {});
        ASSERT_TRUE(settings.Seen());
        EXPECT_EQ(f.board.settings.schedule[2].hour, settingsOk ? 12 : 0);
        // The defaults -1 and "-" stand for "never written". A default of 0 could not be told from
        // a stored midnight hour.
        EXPECT_EQ(f.store.GetInt(kSectionData, "ScheduleHour2", -1), settingsOk ? 12 : -1);
        EXPECT_EQ(f.store.GetInt(kSectionData, "ScheduleMin2", -1), settingsOk ? 45 : -1);
        EXPECT_EQ(f.store.GetString(kSectionData, "ScheduleComment2", "-"),
                  settingsOk ? "4,5" : "-");
        // Unchanged rows are not written.
        EXPECT_EQ(f.store.GetInt(kSectionData, "ScheduleHour1", -1), -1);
    }
}

}  // namespace
}  // namespace glint
