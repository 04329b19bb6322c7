// SPDX-License-Identifier: MIT
// Undo and redo through the real buttons, keys and toolbar of the main frame.
#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include "command_ids.h"
#include "editor_fixture.h"
#include "random_screens.h"

namespace glint {
namespace {

class UndoTest : public EditorFixture {
protected:
    QToolButton* ToolButton(int id) {
        return qobject_cast<QToolButton*>(frame_->ToolBar()->widgetForAction(frame_->Action(id)));
    }
    void Click(int controlId) {
        auto* button = qobject_cast<QAbstractButton*>(View().Control(controlId));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(UndoTest, AnEffectOn156ScreensUndoneByCtrlZSavesTheOriginalFile) {
    const QByteArray original = AniBytes(RandomScreens(156, 28));
    const QString path = WriteFile(QStringLiteral("long.ani"), original);
    Open(path);
    frame_->activateWindow();
    // An inverting of every screen to the end, then an effect after screen 1.
    frame_->SetShiftSampler([] { return true; });
    QTest::mouseClick(ToolButton(kCmdInvertScreen), Qt::LeftButton);
    frame_->SetShiftSampler([] { return false; });
    Click(kIdOption1);
    ASSERT_TRUE(frame_->Doc().IsModified());
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    const QByteArray edited = ReadFile(path);
    ASSERT_NE(edited, original);

    // Undo after the save: modified again, and the two steps give the original back.
    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(frame_->Doc().IsModified());
    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(frame_->Action(kCmdEditUndo)->isEnabled());
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(path), original);

    // Redo by both keys returns to the screens saved before.
    QTest::keyClick(frame_.get(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(frame_->Action(kCmdEditRedo)->isEnabled());
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(path), edited);
}

TEST_F(UndoTest, ToolbarButtonsUndoAStrokeAndReturnToItsScreen) {
    const QString path = WriteFile(QStringLiteral("s.ani"), AniBytes(std::vector<AniScreen>(20)));
    Open(path);
    QToolButton* undo = ToolButton(kCmdEditUndo);
    QToolButton* redo = ToolButton(kCmdEditRedo);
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
    ASSERT_NE(drawn, AniScreen{});
    GoToScreen(State(), View().Host(), 15);
    View().SyncControls();

    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(ActiveScreen(State(), 7), AniScreen{});
    EXPECT_EQ(State().current, 7);
    EXPECT_EQ(qobject_cast<QLineEdit*>(View().Control(kIdCurrentScreen))->text(),
              QStringLiteral("7"));
    EXPECT_FALSE(frame_->Doc().IsModified());
    EXPECT_FALSE(undo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_EQ(ActiveScreen(State(), 7), drawn);
    EXPECT_TRUE(frame_->Doc().IsModified());
}

}  // namespace
}  // namespace glint
