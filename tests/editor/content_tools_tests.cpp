// SPDX-License-Identifier: MIT
// The drawing tools, onion skin, zoom, the filmstrip and the desktop clipboard
// through the real window: keys, mouse events on the grid and the strip, menu
// commands; results compared dot for dot with pictures drawn by hand, and
// each action one step of undo.
#include <QClipboard>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <fstream>
#include <iterator>
#include <map>

#include "command_ids.h"
#include "content_tools.h"
#include "draw_art.h"
#include "editor_fixture.h"
#include "filmstrip.h"
#include "gif_import.h"
#include "grid_zoom.h"
#include "picture_export.h"
#include "random_screens.h"
#include "system_clipboard.h"
#include "type_file_name.h"

namespace glint {
namespace {

// Each test writes its screens to a file, opens that file in the window and acts through key and
// mouse events. It then compares two things: the screen held in the state, through Current(), and
// the dots read back from the painted grid, through ShownDots(). Cells are (column, row) from 0,
// while screen numbers start at 1, so screens[1] in a test is screen 2.
class ContentToolsTest : public EditorFixture {
protected:
    void SetUp() override {
        // The base set-up comes first. The clipboard belongs to the whole application, so without
        // the clear a picture copied by one test would still be there for a Ctrl+V in the next.
        EditorFixture::SetUp();
        // What an earlier test copied is not this one's to paste.
        QGuiApplication::clipboard()->clear();
    }
    // The screens go through a real file rather than straight into the state, so opening is part
    // of each test. The window is activated afterwards because Qt delivers shortcuts to the active
    // window, and Key() depends on them.
    void OpenScreens(const std::vector<AniScreen>& screens) {
        Open(WriteFile(QStringLiteral("t.ani"), AniBytes(screens)));
        frame_->activateWindow();
    }
    ContentTools& Tools() { return frame_->Tools(); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(frame_.get(), Qt::Key(key), mods);
    }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    // This is a reference into the state, not a copy, so it follows later edits. It is looked up
    // anew on each call and so follows a change of the current screen too.
    const AniScreen& Current() { return ActiveScreen(State(), State().current); }
    // The grid's dots read from its pixels, at whatever pitch it has.
    AniScreen ShownDots() {
        // One pixel is sampled at the middle of each cell, which keeps the reading independent of
        // the pitch and clear of cell borders. Just the exact lit colour counts, so a dark dot or
        // an onion skin tint reads as unlit. Each column is one word with row 0 in the kAniTopRow
        // bit and lower rows shifted right.
        const QImage img = Grid()->grab().toImage();
        const int p = Grid()->Pitch();
        AniScreen s{};
        for (int c = 0; c < kAniColumns; ++c)
            for (int r = 0; r < kAniRows; ++r)
                if (img.pixel(c * p + p / 2, r * p + p / 2) == kLitDotColour)
                    s[size_t(c)] |= kAniTopRow >> r;
        return s;
    }
    // Gives the middle of a cell in grid pixels: at pitch 6, cell (2, 1) is (15, 9). The pitch is
    // read on each call, so points stay right after a zoom. Cells beyond the grid work as well and
    // give points outside it.
    QPoint At(int column, int row) {
        const int p = Grid()->Pitch();
        return {column * p + p / 2, row * p + p / 2};
    }
    void Press(GridCell c, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, At(c.column, c.row), b, b);
    }
    void MoveTo(GridCell c, Qt::MouseButton b = Qt::LeftButton) {
        // Qt reports a move with no button of its own and the held ones in the button state, which
        // is why b goes in the second place here. In Release() it is the other way round: b is the
        // button that changed and none remains held.
        Mouse(QEvent::MouseMove, At(c.column, c.row), Qt::NoButton, b);
    }
    void Release(GridCell c, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonRelease, At(c.column, c.row), b, Qt::NoButton);
    }
    // The button is let go at the last cell of via, so the cells before it are only passed
    // through. With an empty via the press and release fall on the same cell, which makes a click.
    void DragCells(GridCell from, std::vector<GridCell> via, Qt::MouseButton b = Qt::LeftButton) {
        Press(from, b);
        for (GridCell c : via) MoveTo(c, b);
        Release(via.empty() ? from : via.back(), b);
    }
};

TEST_F(ContentToolsTest, ALineAndAFilledRectangleByKeyAndMouseMatchTheirDrawings) {
    OpenScreens(std::vector<AniScreen>(3));
    Key(Qt::Key_L);
    EXPECT_EQ(frame_->View().Tools().tool, DrawTool::Line);
    // Dragged about and let go at (11, 4): only the last line stays.
    DragCells({2, 1}, {{40, 30}, {20, 2}, {11, 4}});
    const AniScreen line = Art({"##........",  //
                                "..###.....",  //
                                ".....###..",  //
                                "........##"},
                               2, 1);
    EXPECT_EQ(Current(), line) << ArtOf(Current());
    EXPECT_EQ(ShownDots(), line);
    EXPECT_TRUE(frame_->Doc().IsModified());

    // Shift+U: the filled rectangle; the right button clears it out of lit dots.
    ActiveScreen(State(), 1).fill(0xFFFFFFFFu);
    View().SyncControls();
    Key(Qt::Key_U, Qt::ShiftModifier);
    EXPECT_EQ(frame_->View().Tools().tool, DrawTool::FilledRectangle);
    // Dragged from the bottom-right corner to the top-left, so the tool has to put the corners in
    // order itself. Both ends are included: columns 3 to 6 and rows 2 to 5, 16 dots.
    DragCells({6, 5}, {{3, 2}}, Qt::RightButton);
    AniScreen cleared;
    cleared.fill(0xFFFFFFFFu);
    for (int c = 3; c <= 6; ++c)
        for (int r = 2; r <= 5; ++r) cleared[size_t(c)] &= ~(kAniTopRow >> r);
    EXPECT_EQ(Current(), cleared) << ArtOf(Current());
    EXPECT_EQ(ShownDots(), cleared);

    // One undo takes the rectangle away; the next one the line.
    Undo();
    AniScreen all;
    all.fill(0xFFFFFFFFu);
    EXPECT_EQ(Current(), all);
    Key(Qt::Key_B);
    EXPECT_EQ(frame_->View().Tools().tool, DrawTool::Freehand);
}

TEST_F(ContentToolsTest, AFillStaysInAClosedShapeAndLeaksOutOfAnOpenOne) {
    const AniScreen ring = Art({"######",  //
                                "#....#",  //
                                "#....#",  //
                                "######"},
                               10, 10);
    AniScreen open = ring;
    // The ring covers columns 10 to 15 and rows 10 to 13, so column 15 is its right side and row
    // 11 is one of its two inner rows.
    open[15] &= ~(kAniTopRow >> 11);  // a gap in the right side
    OpenScreens({ring, open});
    Key(Qt::Key_G);
    // Cell (12, 11) is one of the eight dark dots inside the ring, columns 11 to 14 by rows 11 and
    // 12. The fill must light those eight and stop at the lit border.
    Press({12, 11});
    Release({12, 11});
    EXPECT_EQ(Current(), Art({"######", "######", "######", "######"}, 10, 10));
    EXPECT_EQ(ShownDots(), Current());

    GoToScreen(State(), View().Host(), 2);
    View().SyncControls();
    // The same cell on the open ring: the fill gets out through (15, 11) and reaches the dark dots
    // outside. With the ring lit already, the whole screen ends up lit.
    Press({12, 11});
    Release({12, 11});
    AniScreen all;
    all.fill(0xFFFFFFFFu);
    EXPECT_EQ(Current(), all);

    // The fills were made on different screens, so both are checked by number rather than through
    // Current(). The first undo must restore screen 2 and leave the fill on screen 1 in place.
    Undo();
    EXPECT_EQ(ActiveScreen(State(), 2), open);
    EXPECT_EQ(ActiveScreen(State(), 1), Art({"######", "######", "######", "######"}, 10, 10));
    Undo();
    EXPECT_EQ(ActiveScreen(State(), 1), ring);
}

TEST_F(ContentToolsTest, ASelectionMovedByMouseAndTurnedByKeyMatchesItsDrawing) {
    const AniScreen shape = Art({"##.",  //
                                 "#..",  //
                                 "#.#"},
                                20, 8);
    OpenScreens({shape});
    Key(Qt::Key_M);
    QAction* rotate = Tools().Action(kCmdRotateClockwise);
    EXPECT_FALSE(rotate->isEnabled());  // nothing selected yet
    DragCells({20, 8}, {{22, 10}});
    ASSERT_TRUE(rotate->isEnabled());
    EXPECT_EQ(Current(), shape);  // selecting changes no dot
    // Dragged from inside the selection: the dots go with it, cut at the edge.
    DragCells({21, 9}, {{30, 15}, {47, 12}});
    EXPECT_EQ(Current(), Art({"##", "#.", "#."}, 46, 11)) << ArtOf(Current());
    EXPECT_EQ(View().Tools().selection, (CellRect{46, 11, 2, 3}));

    // Back into the middle by keys, then turned: R, one step each.
    for (int i = 0; i < 10; ++i) Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Current(), Art({"##", "#.", "#."}, 36, 11));
    // Turned about its centre: three wide, two high, one column further left.
    Key(Qt::Key_R);
    EXPECT_EQ(Current(), Art({"###", "..#"}, 35, 11)) << ArtOf(Current());
    EXPECT_EQ(View().Tools().selection, (CellRect{35, 11, 3, 2}));
    EXPECT_EQ(ShownDots(), Current());
    // Shift+H mirrors left to right within the same box, so the single dot in the lower row goes
    // from its right end to its left.
    Key(Qt::Key_H, Qt::ShiftModifier);
    EXPECT_EQ(Current(), Art({"###", "#.."}, 35, 11)) << ArtOf(Current());

    Undo();
    EXPECT_EQ(Current(), Art({"###", "..#"}, 35, 11));
    Undo();
    EXPECT_EQ(Current(), Art({"##", "#.", "#."}, 36, 11));
    // Ten undos for the ten Alt+Left presses. The one after them takes back the drag, which must
    // also bring back the dots that were cut at the edge.
    for (int i = 0; i < 10; ++i) Undo();
    EXPECT_EQ(Current(), Art({"##", "#.", "#."}, 46, 11));
    Undo();
    EXPECT_EQ(Current(), shape);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(View().Tools().selection);
}

TEST_F(ContentToolsTest, ZoomGrowsTheGridAndMovesTheFormAroundItByKeyAndByWindowSize) {
    OpenScreens(RandomScreens(2, 9));
    QWidget* reset = View().Control(kIdReset);
    QWidget* macro = View().Control(kIdMacroList);
    const QPoint resetAt = reset->pos(), macroAt = macro->pos();
    EXPECT_EQ(Grid()->Pitch(), 6);  // the default window shows the form as designed
    std::map<QWidget*, QRect> designed;
    // The layout at pitch 6 is the reference for everything below. Only direct children that are
    // visible now are kept, since hidden controls may overlap without harm to the form.
    for (QWidget* w : View().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) designed[w] = w->geometry();

    Key(Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_EQ(Grid()->Pitch(), 8);
    EXPECT_EQ(Grid()->size(), QSize(48 * 8 + 1, 32 * 8 + 2));
    // Two more pixels per dot over 48 columns make 96, and over 32 rows make 64. A control moves
    // by exactly what the grid grew in that direction, and not at all in the other.
    EXPECT_EQ(reset->pos(), resetAt + QPoint(96, 0));
    EXPECT_EQ(macro->pos(), macroAt + QPoint(0, 64));
    // Beside the grid: right; under it, and the groups at the bottom: down.
    auto moved = [&](int id) {
        return View().Control(id)->pos() - designed[View().Control(id)].topLeft();
    };
    EXPECT_EQ(moved(kIdText32), QPoint(96, 0));
    EXPECT_EQ(moved(kIdCapture32), QPoint(96, 0));
    EXPECT_EQ(moved(kIdCurrentScreen), QPoint(0, 64));
    EXPECT_EQ(moved(kIdMacroIns), QPoint(0, 64));
    EXPECT_EQ(moved(kIdOption6), QPoint(0, 64));
    // Controls apart on the designed form stay apart, and none leaves the form.
    for (const auto& [a, ra] : designed) {
        EXPECT_TRUE(QRect(QPoint(0, 0), View().minimumSize()).contains(a->geometry()))
            << a->objectName().toStdString();
        for (const auto& [b, rb] : designed) {
            // Comparing the pointers takes each pair once and leaves out a control paired with
            // itself. Pairs that already overlapped at pitch 6 are passed over.
            if (a < b && !ra.intersects(rb)) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " " << b->objectName().toStdString();
            }
        }
    }
    EXPECT_EQ(ShownDots(), Current());
    // A click at the zoomed pitch lights the cell under the pointer.
    Key(Qt::Key_B);
    // The screens are random, so the dot's state decides the button: left to light a dark dot,
    // right to clear a lit one. Either way the click has to change it, and a click that landed on
    // another cell would show.
    const bool before = DotLit(Current(), {30, 20});
    Mouse(QEvent::MouseButtonPress, At(30, 20), before ? Qt::RightButton : Qt::LeftButton,
          before ? Qt::RightButton : Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(30, 20), before ? Qt::RightButton : Qt::LeftButton,
          Qt::NoButton);
    EXPECT_NE(DotLit(Current(), {30, 20}), before);
    EXPECT_EQ(ShownDots(), Current());

    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Grid()->Pitch(), 6);
    EXPECT_EQ(reset->pos(), resetAt);
    EXPECT_EQ(macro->pos(), macroAt);

    // A larger window: the largest pitch whose form fits, dots square.
    frame_->resize(1600, 1100);
    // The resize has to be delivered and the form laid out again before the pitch is read.
    QApplication::processEvents();
    auto* area = frame_->findChild<QScrollArea*>(QStringLiteral("formArea"));
    ASSERT_NE(area, nullptr);
    const int p = Grid()->Pitch();
    EXPECT_GT(p, 6);
    EXPECT_LE(Tools().Zoom().FormSize(p).width(), area->width());
    EXPECT_LE(Tools().Zoom().FormSize(p).height(), area->height());
    // One pitch larger must fail in at least one direction. Together with the two checks above,
    // this shows that p is the largest pitch that fits, whatever the screen's fonts and frame
    // leave for the form.
    EXPECT_TRUE(Tools().Zoom().FormSize(p + 1).width() > area->width() ||
                Tools().Zoom().FormSize(p + 1).height() > area->height());
    EXPECT_EQ(ShownDots(), Current());
    frame_->resize(1024, 740);
    QApplication::processEvents();
    EXPECT_EQ(Grid()->Pitch(), 6);
}

TEST_F(ContentToolsTest, OnionSkinShowsTheNeighboursInTheGridOnlyNeverInAGif) {
    std::vector<AniScreen> screens(4);
    screens[0] = Art({"#"}, 5, 5);  // two back
    screens[1] = Art({"#"}, 6, 6);  // one back
    screens[2] = Art({"#"}, 9, 9);  // on show
    screens[3] = Art({"#"}, 7, 7);  // one on
    OpenScreens(screens);
    GoToScreen(State(), View().Host(), 3);
    View().SyncControls();
    // The grid is grabbed anew on each call, so the colour is that of the present state and not of
    // an earlier paint.
    auto pixel = [this](int c, int r) { return Grid()->grab().toImage().pixel(At(c, r)); };
    EXPECT_EQ(pixel(6, 6), kDarkDotColour);
    Key(Qt::Key_F3);
    EXPECT_EQ(pixel(6, 6), OnionColour(true, 1));
    EXPECT_EQ(pixel(7, 7), OnionColour(false, 1));
    // Screen 3 is current, so (5, 5) on screen 1 is two back. F3 alone shows one neighbour each
    // way, and this dot stays dark until Shift+F3 extends the reach to two.
    EXPECT_EQ(pixel(5, 5), kDarkDotColour);  // one each way
    EXPECT_EQ(pixel(9, 9), kLitDotColour);
    Key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(pixel(5, 5), OnionColour(true, 2));
    EXPECT_NE(OnionColour(true, 2), OnionColour(true, 1));
    // Nor does the preview show it.
    auto* test = qobject_cast<QAbstractButton*>(View().Control(kIdPreview));
    // The first click starts the preview and the second stops it. The onion skin must come back by
    // itself afterwards, without F3 being pressed again.
    test->click();
    ASSERT_TRUE(State().previewRunning);
    EXPECT_EQ(pixel(6, 6), kDarkDotColour);
    test->click();
    EXPECT_EQ(pixel(6, 6), OnionColour(true, 1));

    // GIF保存 with the onion skin on writes the screens alone.
    const QString path = Path(QStringLiteral("out.gif"));
    // The export opens two dialogs in turn, and each answer serves one: the options are accepted
    // as they stand, then the file name is typed. The accept is queued with a zero timer, so it
    // runs from the event loop after this handler has returned.
    ModalAnswer answer({[](QWidget* w) {
                            auto* d = qobject_cast<ExportOptionsDialog*>(w);
                            ASSERT_NE(d, nullptr);
                            QTimer::singleShot(0, d, [d] { d->accept(); });
                        },
                        TypeFileName(path)});
    frame_->Action(kCmdExportGif)->trigger();
    ASSERT_TRUE(answer.Seen());
    std::ifstream in(path.toStdString(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const GifReadResult back = DecodeGifScreens(bytes);
    ASSERT_EQ(back.status, GifReadStatus::Ok);
    // Each screen holds a single dot in its own place. A neighbour's dot drawn into a frame would
    // make that frame differ from its screen.
    EXPECT_EQ(back.screens, screens);
    Tools().Action(kCmdOnionSkin)->trigger();
    EXPECT_EQ(pixel(6, 6), kDarkDotColour);
}

TEST_F(ContentToolsTest, EveryToolWorksFromTheKeyboardAlone) {
    OpenScreens(std::vector<AniScreen>(2));
    Grid()->setFocus();
    // The keys go to the grid itself, which has the focus, and not to the window as with Key().
    auto key = [this](int k, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::keyClick(Grid(), Qt::Key(k), mods);
    };
    // The line from (2, 1) to (11, 4): Space at each end, Ctrl+arrows between.
    key(Qt::Key_L);
    key(Qt::Key_Space);  // the cursor shows at the top-left corner
    key(Qt::Key_Right, Qt::ControlModifier, 2);
    key(Qt::Key_Down, Qt::ControlModifier);
    key(Qt::Key_Space);
    key(Qt::Key_Right, Qt::ControlModifier, 9);
    key(Qt::Key_Down, Qt::ControlModifier, 3);
    key(Qt::Key_Space);
    const AniScreen line = Art({"##........",  //
                                "..###.....",  //
                                ".....###..",  //
                                "........##"},
                               2, 1);
    EXPECT_EQ(Current(), line) << ArtOf(Current());
    EXPECT_EQ(State().current, 1);  // Ctrl+arrows leave the screen where it is

    // The pen: Space lights, Shift+Space clears, one step each.
    key(Qt::Key_B);
    // One step on from the line's end, to (12, 4), which is dark. Lighting and then clearing it
    // gives back the line exactly, yet leaves two steps in the undo history.
    key(Qt::Key_Right, Qt::ControlModifier);
    key(Qt::Key_Space);
    EXPECT_TRUE(DotLit(Current(), {12, 4}));
    key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(Current(), line);

    // A selection of the line's start, turned by R.
    key(Qt::Key_M);
    key(Qt::Key_Left, Qt::ControlModifier, 10);
    key(Qt::Key_Up, Qt::ControlModifier, 3);  // (2, 1)
    key(Qt::Key_Space);
    key(Qt::Key_Right, Qt::ControlModifier, 2);
    key(Qt::Key_Down, Qt::ControlModifier);  // (4, 2)
    key(Qt::Key_Space);
    // Both corners belong to the selection: from (2, 1) to (4, 2) is three columns by two rows.
    EXPECT_EQ(View().Tools().selection, (CellRect{2, 1, 3, 2}));

    // A fill from the keyboard lights everything the line leaves dark.
    key(Qt::Key_G);
    // The cursor goes to (4, 22), well below the line. The dark dots around the line are all
    // connected, so one fill reaches them all.
    key(Qt::Key_Down, Qt::ControlModifier, 20);
    key(Qt::Key_Space);
    AniScreen all;
    all.fill(0xFFFFFFFFu);
    EXPECT_EQ(Current(), all);

    // Four undos lead back to the empty screen: the fill, the cleared dot, the lit dot and the
    // line. The selection was made between the clearing and the fill and takes no step, or the dot
    // at (12, 4) would not be back after the second.
    Undo();
    EXPECT_EQ(Current(), line);
    Undo();  // the cleared dot back
    EXPECT_TRUE(DotLit(Current(), {12, 4}));
    Undo();
    Undo();
    EXPECT_EQ(Current(), AniScreen{});
}

class FilmstripTest : public ContentToolsTest {
protected:
    Filmstrip* Strip() { return Tools().Strip(); }
    // The strip may become visible a little after F7, hence the wait. The layout is then forced,
    // because ItemAt() needs the final rectangles of the items to aim the mouse.
    void ShowStrip() {
        Key(Qt::Key_F7);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Strip()->isVisible(); }, kWaitMs));
        Strip()->doItemsLayout();
    }
    // Takes a screen number from 1, while the strip's items count from 0. The point is in viewport
    // coordinates, so mouse events for it go to the viewport and not to the strip.
    QPoint ItemAt(int screen) {
        return Strip()->visualItemRect(Strip()->item(screen - 1)).center();
    }
    void Click(int screen, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(Strip()->viewport(), Qt::LeftButton, mods, ItemAt(screen));
    }
    // A copy of the first count screens of the active buffer. Being a copy, it can be kept as the
    // result of one action and compared after others have changed the buffer.
    std::vector<AniScreen> Screens() {
        const ScreenBuffer& b = ActiveBuffer(State());
        return {b.screens.begin(), b.screens.begin() + b.count};
    }
};

TEST_F(FilmstripTest, ADragOfARangeEqualsTheSameMoveByTheMenusAndIsOneUndo) {
    const std::vector<AniScreen> screens = RandomScreens(9, 21);
    OpenScreens(screens);
    EXPECT_FALSE(Tools().FilmstripDock()->isVisible());  // the designed window by default
    const QSize before = frame_->size();
    ShowStrip();
    EXPECT_GT(frame_->height(), before.height());  // the window grew by the strip
    ASSERT_EQ(Strip()->count(), 9);

    Click(3);
    EXPECT_EQ(State().current, 3);
    Click(4, Qt::ShiftModifier);
    EXPECT_EQ(Strip()->Range().first, 3);
    EXPECT_EQ(Strip()->Range().last, 4);
    // Pressed on the range, dragged to between screens 7 and 8.
    auto* vp = Strip()->viewport();
    const QPoint gap = (ItemAt(7) + ItemAt(8)) / 2;
    Mouse(QEvent::MouseButtonPress, ItemAt(3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, vp);
    Mouse(QEvent::MouseMove, (ItemAt(3) + gap) / 2, Qt::NoButton, Qt::LeftButton, Qt::NoModifier,
          vp);
    Mouse(QEvent::MouseMove, gap, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, vp);
    Mouse(QEvent::MouseButtonRelease, gap, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, vp);
    const std::vector<AniScreen> dragged = Screens();
    // Screens 3 and 4 now follow screen 7, so the order is 1 2 5 6 7 3 4 8 9. The old screen 3
    // stands sixth and is still the current one.
    EXPECT_EQ(State().current, 6);

    // The same by the menu: range 3..4 later three times.
    Undo();
    EXPECT_EQ(Screens(), screens);
    // The range is selected again from the start, so the menu commands act on 3..4 whatever range
    // the undo left.
    Click(3);
    Click(4, Qt::ShiftModifier);
    for (int i = 0; i < 3; ++i) Tools().Action(kCmdRangeLater)->trigger();
    EXPECT_EQ(Screens(), dragged);
    std::vector<AniScreen> expected = screens;
    // The expected order worked out apart from the editor: of the five screens 3 4 5 6 7, the
    // first two go behind the other three, giving 5 6 7 3 4.
    std::rotate(expected.begin() + 2, expected.begin() + 4, expected.begin() + 7);
    EXPECT_EQ(dragged, expected);
}

TEST_F(FilmstripTest, DuplicateDeleteAndReverseAreOneStepEachByKeyAndMenu) {
    const std::vector<AniScreen> screens = RandomScreens(6, 5);
    OpenScreens(screens);
    ShowStrip();
    Click(2);
    Key(Qt::Key_D, Qt::ControlModifier);  // duplicates screen 2
    std::vector<AniScreen> want = screens;
    // The copy goes in right after its original, as screen 3, and becomes the current screen. The
    // strip then has seven items.
    want.insert(want.begin() + 2, screens[1]);
    EXPECT_EQ(Screens(), want);
    EXPECT_EQ(State().current, 3);
    EXPECT_EQ(Strip()->count(), 7);

    // Shift+Right selects the range by keyboard: screens 3..5.
    Click(3);
    QTest::keyClick(Strip(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Strip(), Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(Strip()->Range().first, 3);
    ASSERT_EQ(Strip()->Range().last, 5);
    Tools().Action(kCmdRangeReverse)->trigger();
    std::vector<AniScreen> reversed = want;
    std::reverse(reversed.begin() + 2, reversed.begin() + 5);
    EXPECT_EQ(Screens(), reversed);
    // No new selection is made here: the range must still be 3..5 after the reversal, so the
    // delete takes those three and leaves four of the seven.
    Tools().Action(kCmdRangeDelete)->trigger();
    std::vector<AniScreen> deleted = reversed;
    deleted.erase(deleted.begin() + 2, deleted.begin() + 5);
    EXPECT_EQ(Screens(), deleted);
    EXPECT_EQ(Strip()->count(), 4);

    Undo();
    EXPECT_EQ(Screens(), reversed);
    Undo();
    EXPECT_EQ(Screens(), want);
    Undo();
    EXPECT_EQ(Screens(), screens);
}

TEST_F(ContentToolsTest, TheScreenNumberCanBeTypedAndEveryToolHasANameAndAKey) {
    OpenScreens(RandomScreens(12, 2));
    Key(Qt::Key_G, Qt::ControlModifier);
    QSpinBox* number = Tools().ScreenNumber();
    EXPECT_EQ(number->maximum(), 12);
    // The field is emptied first, or the typed 9 would be added to the number already there.
    // Return then makes the window go to that screen.
    number->clear();
    QTest::keyClicks(number, QStringLiteral("9"));
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_EQ(State().current, 9);
    EXPECT_EQ(ShownDots(), ActiveScreen(State(), 9));
    EXPECT_EQ(number->accessibleName(), QString::fromUtf8("スクリーン番号"));
    EXPECT_EQ(Tools().Strip()->accessibleName(), QString::fromUtf8("ﾌｨﾙﾑｽﾄﾘｯﾌﾟ"));

    // Every action of the tools: a text, a key, and the key in its tip.
    for (int id = kCmdToolPen; id <= kCmdRangeLater; ++id) {
        QAction* a = Tools().Action(id);
        if (!a) continue;
        SCOPED_TRACE(id);
        EXPECT_FALSE(a->text().isEmpty());
        ASSERT_FALSE(a->shortcut().isEmpty());
        EXPECT_TRUE(a->toolTip().contains(a->shortcut().toString(QKeySequence::NativeText)))
            << a->toolTip().toStdString();
    }
    // The toolbar's buttons speak the tools' names.
    for (QAction* a : Tools().ToolBar()->actions()) {
        auto* button = qobject_cast<QToolButton*>(Tools().ToolBar()->widgetForAction(a));
        // Separators and entries whose widget is not a tool button, such as another kind of
        // control, have no button text to check.
        if (!button || a->isSeparator()) continue;
        EXPECT_FALSE(button->text().isEmpty()) << a->objectName().toStdString();
    }
    // Two menus of their own, before ﾍﾙﾌﾟ.
    QStringList menus;
    for (QAction* top : frame_->menuBar()->actions()) menus << top->text();
    EXPECT_EQ(menus.mid(menus.size() - 3),
              (QStringList{QString::fromUtf8("描画(&D)"), QString::fromUtf8("ｽｸﾘｰﾝ(&W)"),
                           QString::fromUtf8("ﾍﾙﾌﾟ(&H)")}));
}

TEST_F(ContentToolsTest, CopyAndCutPutAPngAndTheExactDotsOnTheDesktopClipboard) {
    const std::vector<AniScreen> screens = RandomScreens(3, 77);
    OpenScreens(screens);
    GoToScreen(State(), View().Host(), 2);
    View().SyncControls();
    Key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasFormat(QString::fromLatin1(kScreenMimeType)));
    const QImage png = qvariant_cast<QImage>(mime->imageData());
    // The image has one pixel per dot, whatever the zoom of the grid. The mask drops the alpha
    // byte, so just the colour is compared: white for lit, black for dark.
    ASSERT_EQ(png.size(), QSize(48, 32));
    for (int c = 0; c < kAniColumns; ++c)
        for (int r = 0; r < kAniRows; ++r)
            ASSERT_EQ(png.pixel(c, r) & 0xFFFFFF,
                      (screens[1][size_t(c)] & (kAniTopRow >> r)) ? 0xFFFFFFu : 0u);
    // Pasted onto screen 3: screen 2's dots, one step.
    GoToScreen(State(), View().Host(), 3);
    View().SyncControls();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ActiveScreen(State(), 3), screens[1]);
    Undo();
    EXPECT_EQ(ActiveScreen(State(), 3), screens[2]);

    // A selection copies only its part, and pastes back selected where it was.
    Key(Qt::Key_M);
    DragCells({4, 4}, {{9, 8}});
    Key(Qt::Key_C, Qt::ControlModifier);
    GoToScreen(State(), View().Host(), 1);
    View().SyncControls();
    // Screen 1 is emptied so that every dot on it afterwards comes from the paste. Escape drops
    // the selection, so the one found at the end, with its place, must have come from the
    // clipboard.
    ActiveScreen(State(), 1) = AniScreen{};
    Key(Qt::Key_Escape);
    Key(Qt::Key_V, Qt::ControlModifier);
    AniScreen part{};
    // The mask holds rows 4 to 8: row 0 is the top bit, so row 4 is bit 27 and row 8 is bit 23.
    // With columns 4 to 9 this is the dragged box of six by five.
    for (int c = 4; c <= 9; ++c) part[size_t(c)] = screens[2][size_t(c)] & 0x0F800000u;
    EXPECT_EQ(ActiveScreen(State(), 1), part) << ArtOf(ActiveScreen(State(), 1));
    EXPECT_EQ(View().Tools().selection, (CellRect{4, 4, 6, 5}));

    // Ctrl+X of a selection takes only its dots; without one, the whole screen
    // as 切り取り does; the desktop's clipboard gets what was cut either way.
    GoToScreen(State(), View().Host(), 2);
    View().SyncControls();
    // The selection tool is still active, and (0, 0) lies outside the pasted selection. The drag
    // therefore starts a new selection; from inside the old one it would move its dots.
    DragCells({0, 0}, {{2, 31}});  // columns 0..2
    Key(Qt::Key_X, Qt::ControlModifier);
    AniScreen rest = screens[1];
    for (int c = 0; c <= 2; ++c) rest[size_t(c)] = 0;
    EXPECT_EQ(ActiveScreen(State(), 2), rest);
    const auto cutPart = ScreenFromMimeData(QGuiApplication::clipboard()->mimeData());
    ASSERT_TRUE(cutPart);
    EXPECT_EQ(cutPart->part, (CellRect{0, 0, 3, 32}));
    EXPECT_EQ(cutPart->screen[1], screens[1][1]);
    Key(Qt::Key_Escape);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ActiveScreen(State(), 2), AniScreen{});
    const auto cutAll = ScreenFromMimeData(QGuiApplication::clipboard()->mimeData());
    ASSERT_TRUE(cutAll);
    // The second cut finds columns 0 to 2 empty already, so the clipboard holds the rest of screen
    // 2 and not the original. Two undos are needed to get that back.
    EXPECT_EQ(cutAll->screen, rest);
    Undo();
    EXPECT_EQ(ActiveScreen(State(), 2), rest);
    Undo();
    EXPECT_EQ(ActiveScreen(State(), 2), screens[1]);
}

TEST_F(ContentToolsTest, APngMadeByImageMagickPastesAsTheGifImportReadsIt) {
    OpenScreens(std::vector<AniScreen>(2));
    // The drawing is larger than the 48 by 32 grid, of another shape and in several greys, so the
    // result depends on how it is scaled and how greys become dots. Antialiasing is off, which
    // keeps the shapes in flat tones.
    const std::string draw =
        "-size 150x70 xc:'#e0e0e0' +antialias -fill '#202020' -draw 'rectangle 10,5 60,40' "
        "-fill '#707070' -draw 'circle 110,35 110,60' -fill '#b0b0b0' -draw 'rectangle 0,60 "
        "149,69'";
    const QString png = Path(QStringLiteral("made.png")), gif = Path(QStringLiteral("made.gif"));
    for (const QString& out : {png, gif}) {
        const std::string command =
            std::string(GLINT_CONVERT) + " " + draw + " '" + out.toStdString() + "'";
        // The same drawing is written as a PNG and as a GIF, the ending of the file name choosing
        // the format. A failed command ends the test here, before either file is read.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const GifFrames frames = ReadGifFrames(gif.toStdString());
    ASSERT_EQ(frames.status, GifReadStatus::Ok);
    const GifReadResult read{frames.status, GifScreens(frames, GifImportOptions{})};
    // Guards the comparison below: if the import gave an empty screen, a paste that did nothing
    // would match it as well.
    ASSERT_NE(read.screens[0], AniScreen{});
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    QGuiApplication::clipboard()->setImage(image);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Current(), read.screens[0]) << ArtOf(Current()) << ArtOf(read.screens[0]);
    // Text on the clipboard: 貼り付け pastes the view's own screen clipboard,
    // which took the picture.
    QGuiApplication::clipboard()->setText(QStringLiteral("not a picture"));
    GoToScreen(State(), View().Host(), 2);
    View().SyncControls();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ActiveScreen(State(), 2), read.screens[0]);
}

}  // namespace
}  // namespace glint
