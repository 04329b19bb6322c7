// SPDX-License-Identifier: MIT
// The edit view: painting with the mouse, the status pane, navigation,
// buffers, preview, and the form's controls.
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <set>

#include "dialog_units.h"
#include "editor_fixture.h"
#include "wait_for.h"

namespace glint {

using glint::testing::WaitFor;
namespace {

using EditViewTest = EditorFixture;

// Turns the grid's dots into a set of (column, row) pairs, so one comparison covers all cells: a
// stray dot fails a test just as a missing one does.
std::set<std::pair<int, int>> Lit(const std::array<std::array<bool, kAniRows>, kAniColumns>& dots) {
    std::set<std::pair<int, int>> lit;
    for (int c = 0; c < kAniColumns; ++c)
        for (int r = 0; r < kAniRows; ++r)
            if (dots[c][r]) lit.insert({c, r});
    return lit;
}

// Drag sends a press, a single move and a release, so the cells between the two ends are lit only
// if the move handler draws the whole line from the last cell to the new one. One lit cell at each
// end would fail here.
TEST_F(EditViewTest, LeftDragPaintsRightDragClearsShiftDragPaintsNothing) {
    Open();
    Drag({10, 5}, {20, 5}, Qt::LeftButton);
    std::set<std::pair<int, int>> row;
    for (int c = 10; c <= 20; ++c) row.insert({c, 5});
    EXPECT_EQ(Lit(GridDots()), row);
    EXPECT_TRUE(State().modified);

    // Both ends of the right drag are cleared too: of columns 10 to 20, the cells 10, 11 and 16 to
    // 20 stay lit.
    Drag({12, 5}, {15, 5}, Qt::RightButton);
    for (int c = 12; c <= 15; ++c) row.erase({c, 5});
    EXPECT_EQ(Lit(GridDots()), row);

    // With SHIFT held the button-down still sets its dot, the drag nothing.
    Drag({2, 20}, {9, 20}, Qt::LeftButton, Qt::ShiftModifier);
    row.insert({2, 20});
    EXPECT_EQ(Lit(GridDots()), row);
    // The last cell follows the pointer to the end of the drag even where the move set no dots.
    EXPECT_EQ(State().lastCell, (GridCell{9, 20}));
}

// Painting has to begin with a press on a cell. A button that went down on the border and is then
// held over the cells must leave both the dots and the modified mark alone.
TEST_F(EditViewTest, PressOnTheBorderPaintsNothingAndAMoveDoesNotPaint) {
    Open();
    Mouse(QEvent::MouseButtonPress, QPoint(0, 10), Qt::LeftButton, Qt::LeftButton);
    // A Qt move event names no button of its own; the held one is in the second argument. The move
    // therefore looks just like part of a drag, and only the earlier press tells them apart.
    Mouse(QEvent::MouseMove, CellPoint(8, 1), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, CellPoint(8, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(Lit(GridDots()).empty());
    EXPECT_FALSE(State().modified);
}

TEST_F(EditViewTest, DraggingPastTheGridPaintsToItsEdge) {
    Open();
    Mouse(QEvent::MouseButtonPress, CellPoint(44, 3), Qt::LeftButton, Qt::LeftButton);
    // The pointer lies 40 pixels right of the grid, at the height of row 3. The column is held to
    // the last one, 47, so the line from column 44 lights four cells and no index runs past the
    // array.
    Mouse(QEvent::MouseMove, QPoint(kGridWidth + 40, CellPoint(0, 3).y()), Qt::NoButton,
          Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(kGridWidth + 40, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Lit(GridDots()), (std::set<std::pair<int, int>>{{44, 3}, {45, 3}, {46, 3}, {47, 3}}));
}

TEST_F(EditViewTest, CursorIsThePenOrTheEraserWhilePainting) {
    Open();
    Mouse(QEvent::MouseButtonPress, CellPoint(4, 4), Qt::LeftButton, Qt::LeftButton);
    // Cursors made from pictures share one shape value, so pen and eraser can be told apart only
    // by comparing their images.
    EXPECT_EQ(Grid()->cursor().pixmap().toImage(), PenCursor().pixmap().toImage());
    Mouse(QEvent::MouseButtonRelease, CellPoint(4, 4), Qt::LeftButton, Qt::NoButton);
    // The drawing cursor lasts only while the button is down; the release brings the arrow back.
    EXPECT_EQ(Grid()->cursor().shape(), Qt::ArrowCursor);
    Mouse(QEvent::MouseButtonPress, CellPoint(4, 4), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(Grid()->cursor().pixmap().toImage(), EraserCursor().pixmap().toImage());
    Mouse(QEvent::MouseButtonRelease, CellPoint(4, 4), Qt::RightButton, Qt::NoButton);
}

TEST_F(EditViewTest, StatusPaneShowsTheCellAndReadyOffTheGridWhichMirrorsTheDocument) {
    Open();
    // With no button held, the move only reports the position. Each number is padded to three
    // places, so column 5 and row 12 read "(  5, 12)".
    Mouse(QEvent::MouseMove, CellPoint(5, 12), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(frame_->statusBar()->currentMessage(), QStringLiteral("(  5, 12)"));

    // A drag from a cell to itself sets that one dot. It reaches the editor's state at once, but
    // the document's own copy stays behind until the pointer leaves the grid.
    Drag({7, 7}, {7, 7}, Qt::LeftButton);
    EXPECT_EQ(frame_->Doc().Data().screens[0][7], 0u);  // not mirrored yet
    // This move is sent to the view instead of the grid, which is how leaving the grid looks to
    // the editor. It resets the status text and copies the screens to the document.
    Mouse(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier, &View());
    // The trailing blanks are part of the message and have to match.
    EXPECT_EQ(frame_->statusBar()->currentMessage(), QString::fromUtf8("ﾚﾃﾞｨ       "));
    // A screen holds one 32-bit word for each column, with row 0 in the highest bit. The dot in
    // row 7 is thus 0x80000000 >> 7, or 0x01000000, in word 7.
    EXPECT_EQ(frame_->Doc().Data().screens[0][7], 0x80000000u >> 7);
}

TEST_F(EditViewTest, ScrollBarBuffersAndFirstLastButtons) {
    std::vector<AniScreen> screens(20, AniScreen{});
    // Column 0 of each screen holds the screen's number, counted from 1, so a test can tell from
    // the dots which screen it has.
    for (int n = 0; n < 20; ++n) screens[n][0] = static_cast<uint32_t>(n + 1);
    Open(WriteFile(QStringLiteral("n.ani"), AniBytes(screens)));
    auto* nav = View().Control<QScrollBar>(1002);
    auto text = [this](int id) { return View().Control<QLineEdit>(id)->text().toInt(); };

    // A page step moves five screens, from 1 to 6. The bar's value is the current screen and its
    // maximum the number of screens, both counted from 1, and the two number fields have to
    // follow.
    nav->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(State().current, 6);
    EXPECT_EQ(nav->value(), 6);
    EXPECT_EQ(nav->maximum(), 20);
    EXPECT_EQ(text(1003), 6);
    EXPECT_EQ(text(1004), 6);
    nav->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(State().current, 5);

    View().Control<QAbstractButton>(1126)->click();
    EXPECT_EQ(State().current, 20);
    // Checks the dots as well as the number: the word 20 is found only on the last screen.
    EXPECT_EQ(DisplayedScreen(State())[0], 20u);
    View().Control<QAbstractButton>(1127)->click();
    EXPECT_EQ(State().current, 1);

    nav->triggerAction(QAbstractSlider::SliderPageStepAdd);  // screen 6
    // Buffers are counted from 0, so this button makes buffer 2 active. It has had no file loaded
    // and holds ten screens, and the scroll bar's range has to shrink from 20 to 10 with it.
    View().Control<QAbstractButton>(1091)->click();
    EXPECT_EQ(State().active, 2);
    EXPECT_EQ(State().current, 1);
    EXPECT_EQ(nav->maximum(), 10);
    EXPECT_TRUE(View().Control<QAbstractButton>(1091)->isChecked());
    EXPECT_FALSE(View().Control<QAbstractButton>(1018)->isChecked());
    EXPECT_EQ(text(1010), 10);
    View().Control<QAbstractButton>(1018)->click();
    // Each buffer remembers its own current screen: select1 is back on 6, where it was left, not
    // on screen 1.
    EXPECT_EQ(State().current, 6);
    EXPECT_EQ(text(1004), 6);
    EXPECT_EQ(text(1005), 20);
}

TEST_F(EditViewTest, PreviewPlaysToTheLastScreenAndReturns) {
    std::vector<AniScreen> screens(10, AniScreen{});
    for (int n = 0; n < 10; ++n) screens[n][47] = static_cast<uint32_t>(n + 1);
    Open(WriteFile(QStringLiteral("p.ani"), AniBytes(screens)));
    // Starting at 8 of 10 keeps the run to three ticks and makes the return to the starting screen
    // differ from a return to screen 1.
    GoToScreen(State(), View().Host(), 8);
    std::vector<int> shown;
    // Notes the number on show at each tick. The first value expected is 9, not 8, so the view
    // must already have handled the tick when this reads the field.
    QObject::connect(&View().Host(), &QtEditorHost::PreviewTimerFired,
                     [&] { shown.push_back(View().Control<QLineEdit>(1003)->text().toInt()); });
    View().Control<QAbstractButton>(1100)->click();
    EXPECT_TRUE(View().Host().PreviewTimer().isActive());
    // The board's step unless changed.
    EXPECT_EQ(View().Host().PreviewTimer().interval(), 50);
    ASSERT_TRUE(WaitFor([&] { return !View().Host().PreviewTimer().isActive(); }, kWaitMs));
    // Two ticks show screens 9 and 10; the third finds no further screen, puts 8 back and stops
    // the timer.
    EXPECT_EQ(shown, (std::vector<int>{9, 10, 8}));
    EXPECT_EQ(State().current, 8);
    EXPECT_FALSE(State().previewRunning);
}

TEST_F(EditViewTest, ThePreviewStepBesideTestIsTypedInAndKept) {
    Open();
    auto* step = View().findChild<QSpinBox*>(QStringLiteral("previewStep"));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->value(), 50);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(step)->text(QAccessible::Name),
              QString::fromUtf8("TEST の１枚の時間"));
    // Without the selection the typed digits would be added to the 50 already in the box.
    step->selectAll();
    QTest::keyClicks(step, QStringLiteral("200"));
    // Return ends the edit before the preview is started.
    QTest::keyClick(step, Qt::Key_Return);
    View().Control<QAbstractButton>(1100)->click();
    EXPECT_EQ(View().Host().PreviewTimer().interval(), 200);
    // The same button stops a running preview, so no timer is left going when the window is
    // replaced.
    View().Control<QAbstractButton>(1100)->click();

    // The next window plays at the step kept in the settings.
    Open();
    // Open builds a new frame, but the settings folder belongs to the fixture and outlives it, so
    // the value typed in the first window can be read back in the second.
    EXPECT_EQ(View().findChild<QSpinBox*>(QStringLiteral("previewStep"))->value(), 200);
    EXPECT_EQ(View().Host().PreviewTimer().interval(), 200);
}

// Stopped on a screen, the preview leaves that screen current: a click paints
// the dots on show and the next arrow goes on from there.
TEST_F(EditViewTest, StoppingThePreviewMakesTheScreenOnShowCurrent) {
    // Forty screens at 50 ms a step take about two seconds, which leaves ample room to stop the
    // preview before it ends by itself.
    std::vector<AniScreen> screens(40, AniScreen{});
    for (int n = 0; n < 40; ++n) screens[n][47] = static_cast<uint32_t>(n + 1);
    Open(WriteFile(QStringLiteral("p.ani"), AniBytes(screens)));
    auto* test = View().Control<QAbstractButton>(1100);
    test->click();
    // The offset counts from the starting screen, so an offset of 2 from screen 1 means that at
    // least screen 3 is on show.
    ASSERT_TRUE(WaitFor([&] { return State().previewOffset >= 2; }, kWaitMs));
    test->click();  // no tick runs in between: nothing returns to the event loop
    const int stopped = View().Control<QLineEdit>(1003)->text().toInt();
    ASSERT_GE(stopped, 3);
    EXPECT_FALSE(View().Host().PreviewTimer().isActive());
    // The state, the select1 field and the scroll bar must all agree on the screen, or the next
    // step would start from a different one than the user sees.
    EXPECT_EQ(State().current, stopped);
    EXPECT_EQ(View().Control<QLineEdit>(1004)->text().toInt(), stopped);
    EXPECT_EQ(View().Control<QScrollBar>(1002)->value(), stopped);

    Mouse(QEvent::MouseButtonPress, CellPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, CellPoint(20, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(DotLit(ActiveScreen(State(), stopped), {20, 20}));
    // Screen 1, where the preview began, must not receive the dot.
    EXPECT_FALSE(DotLit(ActiveScreen(State(), 1), {20, 20}));
    const auto dots = GridDots();
    EXPECT_TRUE(dots[20][20]);  // the dot lands where the user sees it
    // Column 47 holds the number of the screen, with row r in bit 31 - r. Stopped on screen 3,
    // binary 11, rows 30 and 31 are lit. The index is one less because the vector counts from 0.
    for (int r = 0; r < kAniRows; ++r)
        EXPECT_EQ(dots[47][r], (screens[stopped - 1][47] >> (31 - r) & 1) != 0) << r;

    View().Control<QScrollBar>(1002)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(State().current, stopped + 1);
}

TEST_F(EditViewTest, FormControlsCarryTheirIdsCaptionsAndNames) {
    Open();
    struct Named {
        int id;
        const char* name;
    } named[] = {
        {1021, "上へスクロール"},
        {1022, "下へスクロール"},
        {1023, "前後反転"},
        {1024, "左へスクロール"},
        {1025, "右へスクロール"},
        {1014, "全スクリーンへコピー"},
        {1044, "カーテンオープン"},
        {1045, "カーテンクローズ"},
        {1046, "上下オープン"},
        {1047, "上下クローズ"},
        {1048, "上１６ドット回転"},
        {1049, "下１６ドット回転"},
        {1005, "select1 セル数"},
        {1004, "select1 カレント"},
        {1008, "select2 セル数"},
        {1007, "select2 カレント"},
        {1010, "select3 セル数"},
        {1009, "select3 カレント"},
        {1051, "ステップ数"},
        {1052, "ブレイク"},
        {1011, "ドット"},
        {1018, "select1"},
        {1054, "RESET"},
        {1033, "MacroRecord"},
        {1012, "３２×３２ドット"},
        {1006, "１６×１６ドット"},
    };
    for (const Named& n : named) {
        // A control's object name is its number written as text, which is how it is looked up
        // here.
        QWidget* w = View().findChild<QWidget*>(QString::number(n.id));
        ASSERT_NE(w, nullptr) << n.id;
        EXPECT_EQ(w->accessibleName(), QString::fromUtf8(n.name)) << n.id;
    }
    // The option and edit buttons keep their own captions.
    EXPECT_EQ(View().Control<QPushButton>(1021)->text(), QStringLiteral("Button1"));
    EXPECT_EQ(View().Control<QPushButton>(1049)->text(), QStringLiteral("Option6"));

    const int ids[] = {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1014, 1016,
                       1017, 1018, 1021, 1022, 1023, 1024, 1025, 1031, 1032, 1033, 1034, 1035, 1037,
                       1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050,
                       1051, 1052, 1054, 1069, 1070, 1090, 1091, 1100, 1126, 1127};
    for (int id : ids) {
        QWidget* w = View().Control(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << id;
        // geometry() is measured in the parent's coordinates, so for a control placed directly on
        // the view this proves that none of it is cut off.
        EXPECT_TRUE(View().rect().contains(w->geometry())) << id;
    }
    // These fields only show numbers; the editor sets them, and typing must not change them.
    for (int id : {1003, 1004, 1005, 1007, 1008, 1009, 1010})
        EXPECT_TRUE(View().Control<QLineEdit>(id)->isReadOnly()) << id;
    EXPECT_TRUE(View().Control<QPushButton>(1033)->isCheckable());
    EXPECT_TRUE(View().Control<QPushButton>(1050)->isCheckable());

    QStringList groups;
    for (QGroupBox* g : View().findChildren<QGroupBox*>()) groups << g->title();
    // Both lists are sorted because the order in which the group boxes are found is of no concern.
    groups.sort();
    QStringList expected{QString::fromUtf8("マクロ編集"), QString::fromUtf8("スクリーン編集"),
                         QString::fromUtf8("ＯＰＴＩＯＮ")};
    expected.sort();
    EXPECT_EQ(groups, expected);
    // Each of the twelve buttons has its label just to its right.
    for (int id : {1021, 1022, 1023, 1024, 1025, 1014, 1044, 1045, 1046, 1047, 1048, 1049}) {
        QWidget* button = View().Control(id);
        bool found = false;
        for (QLabel* label : View().findChildren<QLabel*>())
            if (label->text() == button->accessibleName()) {
                // "Just to its right" means that the label starts past the button's right edge by
                // less than 20 pixels, and that their tops differ by less than the button's
                // height.
                found = label->x() > button->geometry().right() &&
                        label->x() - button->geometry().right() < 20 &&
                        std::abs(label->y() - button->y()) < button->height();
            }
        EXPECT_TRUE(found) << id;
    }
}

TEST_F(EditViewTest, GridSitsOnTheDialogUnitsOfControl1011) {
    Open();
    EXPECT_EQ(Grid()->pos(), FormDialogUnits().Point(44, 36));
    EXPECT_EQ(Grid()->size(), QSize(kGridWidth, kGridHeight));
    // The grid's size in pixels must equal the control's size in dialog units. A change to the dot
    // pitch or to the form's font units breaks the match.
    EXPECT_EQ(Grid()->size(), FormDialogUnits().Size(165, 129));
    EXPECT_EQ(Grid()->objectName(), QStringLiteral("1011"));
    // The picture buttons, placed in pixels, fit between the form's controls:
    // no two controls overlap, but for the two small shift bars, which the
    // template crosses into one arrow pad.
    std::vector<QWidget*> controls;
    // Only named direct children count: the inner parts of a compound control lie within it, and a
    // group box surrounds other controls by design, so either would be reported as an overlap.
    for (QWidget* w : View().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->objectName().isEmpty() && !qobject_cast<QGroupBox*>(w)) controls.push_back(w);
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const QString pair = controls[i]->objectName() + controls[j]->objectName();
            // The names are joined in both orders because the order of the children is not fixed.
            if (pair == QStringLiteral("10311032") || pair == QStringLiteral("10321031")) continue;
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " "
                << controls[j]->objectName().toStdString();
        }
    // Guards against an empty pass: with few or no controls found, the loops above would have
    // nothing to compare.
    EXPECT_GT(controls.size(), 45u);
}

}  // namespace
}  // namespace glint
