// SPDX-License-Identifier: MIT
// The form's buttons, the menu and toolbar commands with SHIFT, and the macro
// controls reach the model's operations: a macro recorded by clicking the real
// controls replays to the same screens.
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include "editor_fixture.h"
#include "wait_for.h"

namespace glint {

using glint::testing::WaitFor;
namespace {

using WiringTest = EditorFixture;

// Finds a form button by its control id. The tests below write the ids as plain numbers, so
// renumbering a control means changing them here too.
QAbstractButton* Button(CReelcraftView& view, int id) { return view.Control<QAbstractButton>(id); }

AniScreen Picture() {
    AniScreen s{};
    // Each column differs from its neighbours, so a shift, scroll or curtain gone wrong shows up
    // in the comparison. Column 5, for example, is 0x80000001 | 0x02000000 | 0xFFFF = 0x8200FFFF.
    // The remainder keeps the moving bit at 0x4 or above, clear of the lit bottom row.
    for (int c = 0; c < kAniColumns; ++c)
        s[c] = 0x80000001u | (0x40000000u >> (c % 29)) | (c == 5 ? 0xFFFFu : 0u);
    return s;
}

// Records five actions by using the controls, then replays them in another buffer that starts from
// the same picture. Both buffers have to end with the same screens.
TEST_F(WiringTest, MacroRecordedByClickingReplaysToTheSameScreensOnAFreshBuffer) {
    Open(WriteFile(QStringLiteral("m.ani"), AniBytes({Picture()})));
    // Fixes SHIFT as not held, so a key pressed on the test machine cannot switch a command to its
    // other variant.
    frame_->SetShiftSampler([] { return false; });
    Button(View(), 1033)->click();  // MacroRecord on
    ASSERT_TRUE(View().Macro().record);

    Button(View(), 1017)->click();  // ＞ : ShiftRight16
    Button(View(), 1044)->click();  // Option1: CurtainOpen, screens 2..25
    View().Control<QScrollBar>(1002)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    frame_->Action(EditorCommand::InvertScreen)->trigger();  // InvertScreen on screen 2
    Button(View(), 1021)->click();                           // Button1: ScrollUp from screen 2
    Button(View(), 1033)->click();                           // MacroRecord off

    auto* list = View().Control<QListWidget>(1038);
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    EXPECT_EQ(rows,
              (QStringList{QString::fromUtf8("右へ１６ビット移動"),
                           QString::fromUtf8("オプション１"), QStringLiteral("2"),
                           QString::fromUtf8("リバース"), QString::fromUtf8("上へスクロール")}));
    // One entry for each action, each closed by a comma: 36 the shift, 29 the option, [2] the move
    // to screen 2, 19 the inverting, 1 the scroll. Switching the recording on and off leaves no
    // entry.
    EXPECT_EQ(View().Macro().text, "36,29,[2],19,1,");
    EXPECT_EQ(View().Control<QLineEdit>(1051)->text(), QStringLiteral("5"));

    // A copy, not a reference, so that nothing done later can alter what the replay is compared
    // with.
    const ScreenBuffer recorded = State().buffers[0];
    // The scroll started from screen 2 runs on past the curtain's last screen, 25, up to 34.
    // ASSERT makes sure there is a full result to compare.
    ASSERT_EQ(recorded.count, 34);

    // A fresh buffer holding the same first screen.
    Button(View(), 1090)->click();  // select2
    ASSERT_EQ(State().active, 1);
    // Set straight in the model, so both buffers begin with the same screen 1 without recording or
    // drawing anything.
    ActiveScreen(State(), 1) = Picture();
    Button(View(), 1034)->click();  // MacroStart
    EXPECT_EQ(State().buffers[1].count, recorded.count);
    // BufferScreen takes a buffer index from 0 but a screen number from 1, while the recorded
    // array counts from 0, hence n - 1.
    for (int n = 1; n <= recorded.count; ++n)
        EXPECT_EQ(BufferScreen(State(), 1, n), recorded.screens[n - 1]) << "screen " << n;
    // The replay carried out the recorded [2], as the recording ended on that screen too.
    EXPECT_EQ(State().current, 2);
    EXPECT_EQ(list->count(), 5);  // replay records nothing
}

TEST_F(WiringTest, CommandsTakeTheirShiftVariantFromTheKeyAsTheyRun) {
    std::vector<AniScreen> screens(10, AniScreen{});
    // Column 0 of each screen holds the screen's own number, so a check can tell which screen has
    // ended up where.
    for (int n = 0; n < 10; ++n) screens[n][0] = static_cast<uint32_t>(n + 1);
    Open(WriteFile(QStringLiteral("s.ani"), AniBytes(screens)));
    bool shift = false;
    // The flag is captured by reference and read each time a command asks, so setting it before a
    // trigger is enough to choose the variant.
    frame_->SetShiftSampler([&] { return shift; });
    GoToScreen(State(), View().Host(), 4);

    // The cases form one sequence: each starts from what the one before left, so they cannot be
    // reordered or run alone. The plain invert flips screen 4, for instance, and the SHIFT invert
    // then flips 4 to 10, which restores 4 and leaves 5 inverted.
    struct Case {
        EditorCommand command;
        bool shift;
        std::function<bool()> check;
    } cases[] = {
        {EditorCommand::EditCopy, false,
         [&] { return State().screenClip[0] == 4u && State().rangeCount == 0; }},
        {EditorCommand::EditCopy, true,
         [&] { return State().rangeCount == 7 && State().rangeClip[6][0] == 10u; }},
        {EditorCommand::InvertScreen, false,
         [&] { return ActiveScreen(State(), 4)[0] == ~4u && ActiveScreen(State(), 5)[0] == 5u; }},
        {EditorCommand::InvertScreen, true,
         [&] { return ActiveScreen(State(), 4)[0] == 4u && ActiveScreen(State(), 5)[0] == ~5u; }},
        {EditorCommand::InsertScreen, true,
         [&] {
             // With SHIFT the blank screen goes to the end, 10 to 11, and not to the current
             // position. The next case inserts at screen 4 and makes 12; the deletes then bring
             // the count back to 10.
             return State().buffers[0].count == 11 && ActiveScreen(State(), 11) == AniScreen{};
         }},
        {EditorCommand::InsertScreen, false,
         [&] { return State().buffers[0].count == 12 && ActiveScreen(State(), 4) == AniScreen{}; }},
        {EditorCommand::DeleteScreen, false,
         [&] { return State().buffers[0].count == 11 && ActiveScreen(State(), 4)[0] == 4u; }},
        {EditorCommand::DeleteScreen, true, [&] { return State().buffers[0].count == 10; }},
        {EditorCommand::EditPaste, true,
         [&] { return State().buffers[0].count == 10 && ActiveScreen(State(), 10)[0] == 10u; }},
    };
    for (const Case& c : cases) {
        // Must be set before the trigger, because the command samples SHIFT while it runs.
        shift = c.shift;
        frame_->Action(c.command)->trigger();
        EXPECT_TRUE(c.check()) << frame_->Action(c.command)->objectName().toStdString()
                               << (c.shift ? " with SHIFT" : "");
    }
}

TEST_F(WiringTest, ShiftBarsAndResetAndCaptureFieldLimits) {
    Open();
    // The lowest bit is the bottom row of column 0, so moving up a row doubles the value, 1 to 2,
    // and moving right carries it to column 1 unchanged.
    ActiveScreen(State(), 1)[0] = 0x00000001u;
    auto* vertical = View().Control<QScrollBar>(1032);
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);  // up one row
    EXPECT_EQ(ActiveScreen(State(), 1)[0], 0x00000002u);
    EXPECT_TRUE(State().modified);
    auto* horizontal = View().Control<QScrollBar>(1031);
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // right one column
    EXPECT_EQ(ActiveScreen(State(), 1)[1], 0x00000002u);
    EXPECT_EQ(horizontal->value(), 1);

    BoxSeen seen;
    {
        // Its own block ends this answer before the one for the capture field is set up further
        // down.
        ModalAnswer answer(AnswerBox(seen, QMessageBox::Yes));
        Button(View(), 1054)->click();
        // Shows that the question really came; without it a reset made unasked would pass as well.
        EXPECT_TRUE(answer.Seen());
    }
    EXPECT_EQ(seen.text, QString::fromUtf8("ＲＥＳＥＴしますか？"));
    EXPECT_EQ(ActiveScreen(State(), 1), AniScreen{});

    // 32 x 32 capture text: at most 3 cp932 bytes.
    auto* text32 = View().Control<QLineEdit>(1012);
    text32->setFocus();
    // Ready before the keys are sent, since the second character brings up the message box from
    // inside its key event.
    ModalAnswer answer(AnswerBox(seen, QMessageBox::Ok));
    for (const QChar ch : QString::fromUtf8("あい")) {
        // Key code 0 with just the text, so any character can be sent, even one with no key of its
        // own.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(text32, &key);
    }
    // Each of the two characters takes 2 bytes in cp932. The first fits in 3, the second would
    // make 4, so it is refused and the first one stays.
    EXPECT_EQ(text32->text(), QString::fromUtf8("あ"));
    EXPECT_EQ(View().Capture().text32.size(), 2u);
    EXPECT_EQ(seen.text, QString::fromUtf8("3 文字以内で入力してください。"));
}

}  // namespace
}  // namespace glint

namespace glint {
namespace {

// The keys themselves: Shift+Insert holds SHIFT while the command runs, so it
// pastes the whole range; Ctrl+Insert copies only the current screen.
TEST_F(WiringTest, InsertKeysCopyOneScreenAndPasteTheRange) {
    std::vector<AniScreen> screens(10, AniScreen{});
    for (int n = 0; n < 10; ++n) screens[n][0] = static_cast<uint32_t>(n + 1);
    Open(WriteFile(QStringLiteral("k.ani"), AniBytes(screens)));
    GoToScreen(State(), View().Host(), 8);
    // The range clipboard is filled by hand with values no screen has, 100 to 102, so pasted
    // screens cannot be mistaken for old ones.
    State().rangeCount = 3;
    for (int i = 0; i < 3; ++i) State().rangeClip[i][0] = 100u + i;
    // The window has to be active for the two Insert shortcuts to reach their commands.
    frame_->activateWindow();
    QTest::keyClick(frame_.get(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(State().screenClip[0], 8u);
    // The range clipboard still holds its 3 screens: Ctrl+Insert without SHIFT filled the
    // single-screen one alone.
    EXPECT_EQ(State().rangeCount, 3);
    QTest::keyClick(frame_.get(), Qt::Key_Insert, Qt::ShiftModifier);
    // The three screens land on 8, 9 and 10, overwriting what was there, so the count stays at 10.
    EXPECT_EQ(ActiveScreen(State(), 8)[0], 100u);
    EXPECT_EQ(ActiveScreen(State(), 10)[0], 102u);
    EXPECT_EQ(State().buffers[0].count, 10);
}

}  // namespace
}  // namespace glint

namespace glint {
namespace {

// Types by sending key presses straight to the field, one for each character. sendEvent returns
// after the field has handled the key, so its text can be checked at once.
void Type(QWidget* edit, const QString& text) {
    edit->setFocus();
    for (const QChar ch : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &key);
    }
}

TEST_F(WiringTest, CaptureButtonDrawsTheFieldsTextWithTheDefaultFont) {
    Open();
    // Starts fully lit, so the dark dots checked below prove that the capture cleared the screen
    // and did not just draw over it.
    ActiveScreen(State(), 1).fill(0xFFFFFFFFu);
    Type(View().Control(1006), QStringLiteral("AB"));
    EXPECT_EQ(View().Capture().text16, "AB");
    Button(View(), 1069)->click();
    const AniScreen& s = ActiveScreen(State(), 1);
    uint32_t ink = 0;
    for (int c = 0; c < kAniColumns; ++c) {
        // The high 16 bits of a column are its upper rows, so the 16-dot text has to lie in the
        // lower half. Its two letters keep to columns 0 to 15.
        EXPECT_EQ(s[c] & 0xFFFF0000u, 0u) << c;  // the upper half is dark
        if (c >= 16) {
            EXPECT_EQ(s[c], 0u) << c;
        }
        ink |= s[c];
    }
    // Without this an entirely dark screen would pass all the checks in the loop.
    EXPECT_NE(ink, 0u);
    EXPECT_TRUE(State().modified);
}

TEST_F(WiringTest, MacroListControlsFollowTheMacroState) {
    Open();
    Button(View(), 1033)->click();  // record
    // Three recorded clicks give the entries 35, 36 and 6, in that order, which the macro text
    // below is compared against.
    for (int id : {1016, 1017, 1014}) Button(View(), id)->click();
    auto* list = View().Control<QListWidget>(1038);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 2);  // the new row is selected

    // Break at the second row.
    list->setCurrentRow(1);
    // The button works as a switch for the selected row. The first press shows 2, as the field
    // counts from 1 and the list from 0; a second press on the same row clears it to 0.
    Button(View(), 1050)->click();
    EXPECT_EQ(View().Control<QLineEdit>(1052)->text(), QStringLiteral("2"));
    Button(View(), 1050)->click();
    EXPECT_EQ(View().Control<QLineEdit>(1052)->text(), QStringLiteral("0"));

    // Insert before the first row: the nine buttons wait for the next entry.
    list->setCurrentRow(0);
    Button(View(), 1041)->click();
    for (int id : {1034, 1039, 1033, 1040, 1041, 1042, 1035, 1043, 1037})
        EXPECT_FALSE(View().Control(id)->isEnabled()) << id;
    // The break button is not one of the nine, so it stays usable while the insertion waits.
    EXPECT_TRUE(View().Control(1050)->isEnabled());
    // The next command becomes the inserted entry: its 1 goes before 35, and the nine buttons come
    // back.
    Button(View(), 1021)->click();  // ScrollUp goes in front
    for (int id : {1034, 1039, 1033, 1040, 1041, 1042, 1035, 1043, 1037})
        EXPECT_TRUE(View().Control(id)->isEnabled()) << id;
    EXPECT_EQ(View().Macro().text, "1,35,36,6,");
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("上へスクロール"));

    // Row 3 is the last of the four, so deleting it drops the 6 and leaves the rest in order.
    list->setCurrentRow(3);
    Button(View(), 1042)->click();  // MacroDel
    EXPECT_EQ(View().Macro().text, "1,35,36,");
    EXPECT_EQ(View().Control<QLineEdit>(1051)->text(), QStringLiteral("3"));
    Button(View(), 1035)->click();  // MacroClear
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(View().Control<QLineEdit>(1051)->text(), QStringLiteral("0"));
}

// A dialog that a replay opens holds a running preview: the screens stand
// still behind it, and the preview goes on once the replay is done.
TEST_F(WiringTest, ARunningPreviewStandsStillBehindAReplaysDialog) {
    Open(WriteFile(QStringLiteral("p.ani"), AniBytes(std::vector<AniScreen>(10, AniScreen{}))));
    Button(View(), 1033)->click();  // record
    Button(View(), 1069)->click();  // Capture16: its replay asks for the text
    Button(View(), 1033)->click();
    // The macro has to hold the capture alone, so that the dialog answered below is the one its
    // replay opens.
    ASSERT_EQ(View().Macro().text, "12,");
    Button(View(), 1100)->click();  // preview from screen 1 of 10
    // If the preview were not running here, counting no ticks behind the dialog would prove
    // nothing.
    ASSERT_TRUE(View().Host().PreviewTimer().isActive());

    int ticks = 0;
    QObject::connect(&View().Host(), &QtEditorHost::PreviewTimerFired, [&] { ++ticks; });
    // -1 marks that the dialog was never reached, which a count of 0 could not show.
    int ticksBehindDialog = -1;
    ModalAnswer dialog([&](QWidget* w) {
        const int before = ticks;
        // qWait keeps the event loop turning, so a running timer would get its chance to fire. A
        // plain sleep would show no ticks even if the preview had not been held.
        QTest::qWait(3 * kPreviewPeriodMs);  // several ticks of a running preview
        ticksBehindDialog = ticks - before;
        // Closing the dialog lets the replay finish, and with it the click that started it.
        static_cast<QDialog*>(w)->reject();
    });
    Button(View(), 1034)->click();  // MacroStart
    ASSERT_TRUE(dialog.Seen());
    EXPECT_EQ(ticksBehindDialog, 0);
    // The preview still counts as running in the model: the replay held its ticks without ending
    // it.
    EXPECT_TRUE(State().previewRunning);
    // Counted afresh after the replay, so the wait below is satisfied by a new tick and not by one
    // from before the dialog.
    const int ticksAfter = ticks;
    EXPECT_TRUE(WaitFor([&] { return ticks > ticksAfter; }, kWaitMs));
}

}  // namespace
}  // namespace glint
