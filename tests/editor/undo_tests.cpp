// SPDX-License-Identifier: MIT
// Undo and redo through the real buttons, keys and toolbar of the main frame.
#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <random>

#include "command_ids.h"
#include "editor_fixture.h"
#include "random_screens.h"

namespace glint {
namespace {

// Drives the frame through its real widgets: toolbar buttons are found by way of their actions,
// form buttons by control id. The tests then compare the model, the title and the file on disk
// after each undo, redo or save.
class UndoTest : public EditorFixture {
protected:
    QToolButton* ToolButton(EditorCommand id) {
        // Gives null when the action has no widget on the toolbar, as qobject_cast passes null
        // through.
        return qobject_cast<QToolButton*>(frame_->ToolBar()->widgetForAction(frame_->Action(id)));
    }
    void Click(int controlId) {
        auto* button = qobject_cast<QAbstractButton*>(View().Control(controlId));
        // ASSERT leaves this helper but not the test that called it, which goes on with its
        // failure recorded.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(UndoTest, AnEffectOn156ScreensUndoneByCtrlZSavesTheOriginalFile) {
    const QByteArray original = AniBytes(RandomScreens(156, 28));
    const QString path = WriteFile(QStringLiteral("long.ani"), original);
    Open(path);
    // Keyboard shortcuts answer in the active window, and the key clicks below depend on that.
    frame_->activateWindow();
    // An inverting of every screen to the end, then an effect after screen 1.
    frame_->SetShiftSampler([] { return true; });
    // The sampler stands in for the SHIFT key, so a plain mouse click runs the variant that
    // inverts through to the last screen.
    QTest::mouseClick(ToolButton(EditorCommand::InvertScreen), Qt::LeftButton);
    // Off again before the effect, which would otherwise run with SHIFT seen as held.
    frame_->SetShiftSampler([] { return false; });
    Click(kIdOption1);
    ASSERT_TRUE(frame_->Doc().IsModified());
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    const QByteArray edited = ReadFile(path);
    // If the edits had left the bytes alone, the comparisons below would pass without proving
    // anything.
    ASSERT_NE(edited, original);

    // Undo after the save: modified again, and the two steps give the original back.
    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier);
    // The file now holds both edits, so taking back one of them makes the screens differ from what
    // was saved.
    EXPECT_TRUE(frame_->Doc().IsModified());
    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier);
    // Two edits, two undos, and nothing left: each button press made exactly one step, however
    // many screens it touched.
    EXPECT_FALSE(frame_->Action(EditorCommand::EditUndo)->isEnabled());
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(path), original);

    // Redo by both keys returns to the screens saved before.
    QTest::keyClick(frame_.get(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Each of the two key combinations redid one step. Had either been ignored, a step would still
    // be waiting and the button enabled.
    EXPECT_FALSE(frame_->Action(EditorCommand::EditRedo)->isEnabled());
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(path), edited);
}

TEST_F(UndoTest, ToolbarButtonsUndoAStrokeAndReturnToItsScreen) {
    // Twenty blank screens, so that any lit dot found later comes from the stroke.
    const QString path = WriteFile(QStringLiteral("s.ani"), AniBytes(std::vector<AniScreen>(20)));
    Open(path);
    QToolButton* undo = ToolButton(EditorCommand::EditUndo);
    QToolButton* redo = ToolButton(EditorCommand::EditRedo);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    // What a screen reader hears for the two buttons.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(undo)->text(QAccessible::Name),
              QString::fromUtf8("元に戻す"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(redo)->text(QAccessible::Name),
              QString::fromUtf8("やり直し"));

    GoToScreen(State(), View().Host(), 7);
    Drag({2, 3}, {30, 3}, Qt::LeftButton);  // one stroke, one step
    const AniScreen drawn = ActiveScreen(State(), 7);
    // Makes sure the drag drew something; otherwise the undo and redo checks would compare blank
    // with blank.
    ASSERT_NE(drawn, AniScreen{});
    // Leaves the edited screen, so that undo has to bring the view back from 15 to 7 and not
    // merely restore the dots.
    GoToScreen(State(), View().Host(), 15);
    // Brings the controls in line with the jump, so the number box checked below has to change
    // back to 7.
    View().SyncControls();

    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(ActiveScreen(State(), 7), AniScreen{});
    EXPECT_EQ(State().current, 7);
    EXPECT_EQ(qobject_cast<QLineEdit*>(View().Control(kIdCurrentScreen))->text(),
              QStringLiteral("7"));
    // The stroke was the sole change since opening, so undoing it takes the modified mark away
    // too.
    EXPECT_FALSE(frame_->Doc().IsModified());
    EXPECT_FALSE(undo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_EQ(ActiveScreen(State(), 7), drawn);
    EXPECT_TRUE(frame_->Doc().IsModified());
}

// What Ctrl+S would write now: the active buffer's screens.
QByteArray SaveBytes(const EditorState& s) {
    // Just the first count entries belong to the animation; storage past them must stay out of the
    // bytes.
    const ScreenBuffer& b = ActiveBuffer(s);
    return AniBytes(std::vector<AniScreen>(b.screens.begin(), b.screens.begin() + b.count));
}

QString BufferTitle(const QString& file, bool modified, int buffer) {
    // The buffer index counts from 0 and the title from 1: file r.ani, modified, buffer 1 gives
    // "r.ani* (select2)" at the front.
    return QStringLiteral("%1%2 (select%3) - Frame Loom 32")
        .arg(file, modified ? QStringLiteral("*") : QString())
        .arg(buffer + 1);
}

TEST_F(UndoTest, UndoIntoAnotherBufferShowsItAndTheMarkSoCtrlSCannotQuietlyOverwrite) {
    const QByteArray original = ReadFile(QStringLiteral(GLINT_SOURCE_DIR "/demo/animate1.ani"));
    // Stops here if the demo file is missing or has another size, before its bytes are used as the
    // reference.
    ASSERT_EQ(original.size(), 29952);
    const QString path = WriteFile(QStringLiteral("r.ani"), original);
    Open(path);
    frame_->activateWindow();
    // The older stroke is made in select2 and the newer one in select1. One undo history covers
    // both, so going back far enough has to change buffers.
    Click(kIdSelect2);
    Drag({2, 2}, {12, 2}, Qt::LeftButton);
    Click(kIdSelect1);
    Drag({4, 8}, {20, 8}, Qt::LeftButton);
    EXPECT_EQ(ShownTitle(), BufferTitle(QStringLiteral("r.ani"), true, 0));

    // The first undo takes back the stroke in select1, the second the one in select2, and the
    // second also makes select2 active.
    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier);
    // Back in select2, whose blank screens are not the file: Ctrl+S would change it.
    ASSERT_EQ(State().active, 1);
    EXPECT_EQ(ShownTitle(), BufferTitle(QStringLiteral("r.ani"), true, 1));
    // No stroke is left, yet the mark is on: it depends on whether the active buffer matches the
    // file, not on how many steps have been undone.
    EXPECT_TRUE(frame_->Doc().IsModified());

    // select1 holds the file again: no mark, and Ctrl+S leaves the file as it was.
    Click(kIdSelect1);
    EXPECT_EQ(ShownTitle(), BufferTitle(QStringLiteral("r.ani"), false, 0));
    EXPECT_FALSE(frame_->Doc().IsModified());
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(path), original);
}

TEST_F(UndoTest, InARandomWalkTheMarkIsAlwaysWhetherSavingWouldChangeTheFile) {
    const QString path = WriteFile(QStringLiteral("walk.ani"), AniBytes(RandomScreens(14, 3)));
    Open(path);
    // A fixed seed makes a failing walk repeat on the next run of the same build.
    std::mt19937 random(4242);
    // Gives 0 to n - 1; the cast keeps the remainder unsigned.
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    // The order has to match the case numbers below, or the walk printed on failure would name the
    // wrong steps.
    const char* const kinds[] = {"select", "stroke", "invert", "save", "undo", "redo"};
    std::string walk;
    for (int step = 0; step < 400; ++step) {
        const int kind = pick(6);
        walk += std::string(kinds[kind]) + " ";
        switch (kind) {
            case 0:
                Click(std::array{kIdSelect1, kIdSelect2, kIdSelect3}[size_t(pick(3))]);
                break;
            case 1:
                // A right stroke over dark dots changes nothing, which must not mark either.
                Drag({pick(kAniColumns), pick(kAniRows)}, {pick(kAniColumns), pick(kAniRows)},
                     pick(2) ? Qt::LeftButton : Qt::RightButton);
                break;
            case 2:
                frame_->Action(EditorCommand::InvertScreen)->trigger();
                break;
            case 3:
                frame_->Action(EditorCommand::FileSave)->trigger();
                break;
            case 4:
                // The walk may ask for an undo or a redo when there is none. The mark has to be
                // right after that as well.
                frame_->Action(EditorCommand::EditUndo)->trigger();
                break;
            case 5:
                frame_->Action(EditorCommand::EditRedo)->trigger();
                break;
        }
        // The expected mark is worked out afresh from the file and the active buffer at each step,
        // without asking the document's own flag, so the two can disagree.
        const bool wouldChange = ReadFile(path) != SaveBytes(State());
        // ASSERT ends the walk at the first wrong mark, so the last word of the printed walk is
        // the step that caused it.
        ASSERT_EQ(ShownTitle(),
                  BufferTitle(QStringLiteral("walk.ani"), wouldChange, State().active))
            << "after " << walk;
        ASSERT_EQ(frame_->Doc().IsModified(), wouldChange) << "after " << walk;
    }
}

}  // namespace
}  // namespace glint
