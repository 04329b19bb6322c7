// SPDX-License-Identifier: MIT
// The signboard window in-process on the offscreen platform, with its settings
// seeded through the real settings file: the painted panel, the mode dialog
// and its storing rules, and the quit question in each mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "board_application.h"
#include "board_fixture.h"
#include "clock.h"
#include "dialog_units.h"
#include "frame_reader.h"
#include "freetype_glyph_source.h"
#include "led_palette.h"
#include "mode_select_dlg.h"
#include "panel_painter.h"
#include "qsettings_profile_store.h"
#include "render_text.h"
#include "save_faults.h"
#include "signboard_dlg.h"
#include "signboard_fixture.h"
#include "wait_for.h"

namespace glint {

using glint::testing::WaitFor;
namespace {

// Drops the alpha byte that QImage::pixel() returns, so an opaque 0xFFFF0000 equals the plain
// 0xFF0000 that the tests compare with. Without the mask no opaque pixel would match any of the
// expected colours.
Rgb PixelAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// The three colour numbers go into the settings file as they stand; the expected values are
// 0xRRGGBB. No expected value exists for the lit colour, because this panel is checked with every
// dot unlit.
struct PanelCase {
    const char* name;
    int unlit, lit, background;
    Rgb base;  // the application palette's Base colour (the system window colour)
    Rgb expectDisc, expectBackground;
};

// Samples fixed offsets in every cell of a grabbed window, so a shift of one pixel in the origin,
// the pitch or the disc shape shows up as a count of wrong samples.
TEST_F(SignboardTest, GrabShowsAllUnlitDiscsAtThePanelOrigin) {
    const PanelCase cases[] = {
        {"stored defaults", 7, 1, 0, 0xFFFFFF, 0xFFFFFF, 0x000000},
        {"green on blue", 4, 2, 1, 0xFFFFFF, 0x00FF00, 0x0000FF},
        // White is the strips' mask: it shows the system window colour.
        {"white shows the window colour", 7, 2, 3, 0xE0D0C0, 0xE0D0C0, 0xFF00FF},
    };
    // The palette belongs to the whole application and not to one window, so it is kept here and
    // each case starts from this copy, not from the colour the case before it set.
    const QPalette original = QApplication::palette();
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        QPalette palette = original;
        palette.setColor(QPalette::Base, QColor::fromRgb(c.base));
        // Set before the window is opened, so the window is built and first painted with this
        // case's Base colour.
        QApplication::setPalette(palette);
        SeedServerMode();
        Seed({{"commentcolor_d", c.unlit},
              {"commentcolor_e", c.lit},
              {"commentcolor_b", c.background}});

        CSignboardDlg& w = Open();
        ASSERT_EQ(w.size(), kGeometry.size());
        const QPoint origin = w.PanelOrigin();
        // The panel starts 5 horizontal dialog units from the left edge. The unit follows the
        // template font, so the expected pixel is worked out here and not written as a number.
        EXPECT_EQ(origin, DialogUnits(TemplateFont()).Point(5, 0));
        // A margin of zero would put the sample at origin.x() - 1 below outside the image.
        EXPECT_GT(origin.x(), 0);
        EXPECT_EQ(origin.y(), 0);

        const QImage image = w.grab().toImage();
        ASSERT_EQ(image.size(), kGeometry.size());
        // Mismatches are added up and checked once: a wrong colour would otherwise print a failure
        // for each of up to five samples in every cell.
        int wrong = 0;
        for (int col = 0; col < kPanelColumns; ++col) {
            for (int row = 0; row < kPanelRows; ++row) {
                // Columns advance by kColumnPitch, which takes in the gap beside the cell, while
                // rows advance by the bare cell height. Stepping by kCellWidth here would drift
                // one pixel further left with each column.
                const int x = origin.x() + kColumnPitch * col;
                const int y = origin.y() + kCellHeight * row;
                wrong += PixelAt(image, x + 9, y + 11) != c.expectDisc;       // disc centre
                wrong += PixelAt(image, x + 10, y + 3) != c.expectDisc;       // disc top row
                wrong += PixelAt(image, x, y) != c.expectBackground;          // cell corner
                wrong += PixelAt(image, x + 6, y + 3) != c.expectBackground;  // beside the top
                // The gap lies between two columns, so the last column has none on its right to
                // sample.
                if (col + 1 < kPanelColumns)  // the 1-pixel gap between columns
                    wrong += PixelAt(image, x + kCellWidth, y + 12) != c.expectBackground;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Outside the panel: the window background.
        EXPECT_EQ(PixelAt(image, origin.x() - 1, 100), c.expectBackground);
        // Two pixels past the right edge and, in the next check, ten below the bottom one:
        // together with the left margin this shows that the background is painted around the panel
        // and not only inside it.
        EXPECT_EQ(PixelAt(image, origin.x() + kPanelWidthPx + 2, 100), c.expectBackground);
        EXPECT_EQ(PixelAt(image, 100, kPanelHeightPx + 10), c.expectBackground);
        // The window goes before the next case changes the palette and the settings.
        window_.reset();
    }
    QApplication::setPalette(original);
}

// Opening the fonts costs tens of milliseconds at start; the window shows its
// panel before that.
TEST_F(SignboardTest, ThePanelIsOnScreenBeforeTheFontsAreOpened) {
    // Stands in front of the real font factory and photographs the screen when the first font is
    // asked for. It grabs from the screen and not from the widget, since QWidget::grab() paints
    // afresh and would show a panel even if none had reached the screen yet.
    struct WatchingFonts : GlyphSourceFactory {
        FreeTypeGlyphSourceFactory real;
        QWidget* window = nullptr;
        QImage screenAtFirstFont;
        std::unique_ptr<GlyphSource> Create(const LogFont& font) override {
            // Only the first call with a window set takes the picture; later ones find the image
            // filled and go straight to the real factory. The pointer is null until the
            // constructor has returned, so a font opened in there would not be photographed.
            if (screenAtFirstFont.isNull() && window)
                screenAtFirstFont = window->screen()->grabWindow(window->winId()).toImage();
            return real.Create(font);
        }
    } fonts;
    SeedServerMode();
    // The window is put together by hand because the test needs its own factory in the options.
    // The pointer to the factory is handed over bare, so the factory has to be alive whenever the
    // window asks it for a font.
    store_ = std::make_unique<QSettingsProfileStore>(kApp);
    window_ = std::make_unique<CSignboardDlg>(
        *store_, clock_, CSignboardDlg::Options{.geometry = kGeometry, .glyphs = &fonts});
    fonts.window = window_.get();
    window_->Start();
    // Both fonts are there, so Start() did get as far as opening them. Were the factory never
    // called, the early image would be null and the size check below would stop the test.
    ASSERT_TRUE(window_->board().fonts.font16 && window_->board().fonts.font32);

    // The first disc shows an unlit dot, as once the mode runs, and not the
    // cell's background.
    const QImage& early = fonts.screenAtFirstFont;
    ASSERT_EQ(early.size(), kGeometry.size());
    const QPoint o = window_->PanelOrigin();
    const QImage after = window_->grab().toImage();
    EXPECT_EQ(PixelAt(early, o.x() + 9, o.y() + 11), PixelAt(after, o.x() + 9, o.y() + 11));
    // The corner of the cell is background. Without this check two blank pictures, one early and
    // one late, would agree and pass.
    EXPECT_NE(PixelAt(early, o.x() + 9, o.y() + 11), PixelAt(early, o.x(), o.y()));
}

TEST_F(SignboardTest, ServerModeStartsWithTheCursorHidden) {
    SeedServerMode();
    CSignboardDlg& w = Open();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.board().flags.mode, RunMode::Server);
    EXPECT_EQ(w.board().flags.serverScroll, ServerScroll::Running);
    // The count and the cursor shape are checked together: -1 goes with the blank cursor, and 0 is
    // the value the other tests expect while the arrow shows.
    EXPECT_EQ(w.host().CursorCount(), -1);
    EXPECT_EQ(w.cursor().shape(), Qt::BlankCursor);
}

TEST_F(SignboardTest, WithoutAGeometryTheWindowCoversTheScreen) {
    SeedServerMode();
    store_ = std::make_unique<QSettingsProfileStore>(kApp);
    window_ = std::make_unique<CSignboardDlg>(*store_, clock_);
    window_->Start();
    ASSERT_NE(window_->screen(), nullptr);
    // The screen is asked for its size rather than a size being assumed, so the test holds on
    // whatever display the platform plugin offers.
    EXPECT_EQ(window_->geometry(), window_->screen()->geometry());
    // Full screen, not maximised: a desktop's panels stay below it.
    EXPECT_TRUE(window_->isFullScreen());
    EXPECT_TRUE(window_->windowFlags().testFlag(Qt::FramelessWindowHint));
}

// Asks the question twice in one window. The fields of the returned record describe the board
// around the question, while the checks on the window itself run after the answer, so each pair
// shows a state being changed and then put back.
TEST_F(SignboardTest, RightClickNoKeepsRunningAndYesEnds) {
    SeedServerMode();
    CSignboardDlg& w = Open();
    // Attached before the first question, so the count covers both answers: still 0 after "No" and
    // exactly 1 after "Yes".
    QSignalSpy finished(&w, &CSignboardDlg::finished);

    const QuitBoxSeen no = Quit(QMessageBox::No);
    EXPECT_EQ(no.text, QStringLiteral("終了しますか？"));
    EXPECT_EQ(no.title, QStringLiteral("終了確認"));
    EXPECT_EQ(no.icon, QMessageBox::Question);
    EXPECT_EQ(no.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(no.closing);
    EXPECT_FALSE(no.serverRunning);  // a scroll stands still while asking
    EXPECT_EQ(no.cursorCount, 0);    // the arrow while asking
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.IsFinished());
    EXPECT_FALSE(w.board().flags.Closing);
    // The scroll was not running while the box was open, so this shows that "No" started it again
    // and did not merely leave it alone.
    EXPECT_EQ(w.board().flags.serverScroll, ServerScroll::Running);
    EXPECT_EQ(w.board().flags.mode, RunMode::Server);
    EXPECT_EQ(w.host().CursorCount(), -1);
    EXPECT_EQ(finished.count(), 0);

    Quit(QMessageBox::Yes);
    EXPECT_TRUE(w.IsFinished());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.board().flags.serverScroll, ServerScroll::Ended);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(SignboardTest, QtsOwnButtonsSpeakJapaneseAsTheProgramSetsItUp) {
    // A destructor does the clean-up because the test can leave early, through the skip or a
    // failed ASSERT. It stands before the set-up call, so translators installed by a set-up that
    // then reports failure are removed too. The loop runs over a list of pointers that
    // findChildren() returned, so deleting a child does not disturb it.
    struct Untranslate {  // later tests of this process see Qt's own texts again
        ~Untranslate() {
            for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
                QCoreApplication::removeTranslator(t);
                delete t;
            }
        }
    } untranslate;
    if (!SetUpBoardApplication(*qApp))
        GTEST_SKIP() << "Qt's Japanese translations are not installed";
    SeedServerMode();
    CSignboardDlg& w = Open();
    QString yes, no;
    // Both labels are copied out before the click on "No", since that click ends the box they
    // belong to.
    ModalAnswer modal([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        yes = box->button(QMessageBox::Yes)->text();
        no = box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(&w, Qt::RightButton, {}, QPoint(500, 400));
    ASSERT_TRUE(WaitFor([&] { return modal.Seen(); }, kWaitMs));
    // Only the start is compared, as Qt's Japanese button texts can carry a shortcut such as
    // "(&N)" after the word.
    EXPECT_TRUE(no.startsWith(QStringLiteral("いいえ"))) << no.toStdString();
    EXPECT_TRUE(yes.startsWith(QStringLiteral("はい"))) << yes.toStdString();
}

TEST_F(SignboardTest, ServerModeNamesAPortItCannotOpen) {
    // Port 0 lets the system pick a free port, and the server keeps listening until the test
    // returns, so the board finds that port taken for as long as it runs.
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::Any, 0));
    const int port = occupant.serverPort();
    Seed({{"Start", 0}, {"Schedule", 2}, {"PortNumber", port}});
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalAnswer modal([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        text = box->text();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    // The answer is armed before this call because the warning comes up during it: the next line
    // checks Seen() without waiting.
    CSignboardDlg& w = Open();
    EXPECT_TRUE(modal.Seen());
    EXPECT_TRUE(text.contains(QString::number(port))) << text.toStdString();
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(w.board().flags.mode, RunMode::Server);  // the window still runs
}

// Refused at once where nothing listens; the kernel takes it from the
// backlog where something does, without this thread's event loop.
bool Reachable(int port) {
    // The socket is local to the call, so a probe leaves no connection of its own open behind it.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(kWaitMs);
}

// Runs the same settings through two windows. The first is built bare and must not listen; the
// second comes from Open() and must, and its port then has to close and reopen as the mode
// changes.
TEST_F(SignboardTest, ServerModesPortIsTheAttachedListenersAndFollowsTheModeSwitch) {
    const int port = FreePort();
    // Normal mode shows the clock: no content file is asked for.
    Seed({{"Start", 0}, {"Schedule", 2}, {"PortNumber", port}, {"Clock", 1}});
    store_ = std::make_unique<QSettingsProfileStore>(kApp);
    window_ = std::make_unique<CSignboardDlg>(
        *store_, clock_, CSignboardDlg::Options{.geometry = kGeometry, .glyphs = &glyphs_});
    window_->Start();
    // The window alone builds no command source.
    ASSERT_EQ(window_->board().flags.mode, RunMode::Server);
    EXPECT_FALSE(Reachable(port));
    EXPECT_NE(window_->StatusText().find(", not listening"), std::string::npos);
    // The bare window is destroyed before the second one starts on the same port number.
    window_.reset();

    CSignboardDlg& w = Open();
    EXPECT_TRUE(Reachable(port));
    // Built with its leading comma and the number, so the search matches this port's entry in the
    // status line and not the same digits elsewhere. After the switch to normal mode only the
    // shorter ", port" is looked for, which must be gone whatever the number.
    const std::string listening = ", port " + std::to_string(port);
    EXPECT_NE(w.StatusText().find(listening), std::string::npos) << w.StatusText();
    // Kept open across the mode switch as the witness that existing connections are closed, which
    // a fresh probe of the port could not show. Its state changes arrive through the event loop,
    // hence WaitFor and not a blocking wait.
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(
        WaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }, kWaitMs));

    // Leaving server mode closes the port and its connections; coming back opens it.
    w.SwitchMode(RunMode::Normal);
    ASSERT_TRUE(WaitFor([&] { return w.board().flags.mode == RunMode::Normal; }, kWaitMs));
    EXPECT_TRUE(
        WaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_FALSE(Reachable(port));
    EXPECT_EQ(w.StatusText().find(", port"), std::string::npos) << w.StatusText();
    w.SwitchMode(RunMode::Server);
    // The switch is waited for rather than expected on return, since the mode may change only once
    // the event loop has run.
    ASSERT_TRUE(WaitFor([&] { return w.board().flags.mode == RunMode::Server; }, kWaitMs));
    EXPECT_TRUE(Reachable(port));
    EXPECT_NE(w.StatusText().find(listening), std::string::npos) << w.StatusText();
}

// Quits in the middle of a scroll asked for by a client. The client must still get its one reply,
// and whatever it sends afterwards must have no effect.
TEST_F(SignboardTest, ClosingDuringAServerScrollStillSendsItsReply) {
    const int port = FreePort();
    // The speed is in milliseconds a step, so 1000 is a hundred times slower than the 10 ms the
    // sequencer tests use. The text therefore cannot reach its end before the quit question is
    // answered.
    Seed({{"Start", 0}, {"Schedule", 2}, {"PortNumber", port}, {"commentspeed", 1000}});
    CSignboardDlg& w = Open();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(
        WaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }, kWaitMs));
    const std::string frame = *EncodeFrame("_commentABCDEFGH");  // minutes of scrolling
    client.write(frame.data(), qint64(frame.size()));
    // A position above 0 proves that the command has arrived and its scroll has begun. Quitting
    // sooner might find a board that owes no reply.
    ASSERT_TRUE(WaitFor([&] { return w.board().display.ScrollPos > 0; }, kWaitMs));

    Quit(QMessageBox::Yes);
    // One reader and one vector serve the whole test. Each poll adds what has come since the last,
    // so a reply sent after the first raises the count above 1 and is caught at the end.
    FrameReader reader;
    std::vector<std::string> replies;
    EXPECT_TRUE(WaitFor(
        [&] {
            const QByteArray bytes = client.readAll();
            reader.Feed(std::string_view(bytes.constData(), size_t(bytes.size())), replies);
            return !replies.empty();
        },
        kWaitMs));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], "ok");
    EXPECT_TRUE(w.IsFinished());

    // A closed window takes no further command: no clock, no reply.
    for (const char* text : {"clock_on", "zzzzzzzz"}) {
        const std::string more = *EncodeFrame(text);
        client.write(more.data(), qint64(more.size()));
    }
    // That nothing happens cannot be waited for as a condition, so the test gives the board a
    // fixed 300 ms in which to answer or to start the clock.
    QTest::qWait(300);
    const QByteArray late = client.readAll();
    reader.Feed(std::string_view(late.constData(), size_t(late.size())), replies);
    EXPECT_EQ(replies.size(), 1u);
    // An accepted "clock_on" would show here even if its reply were lost.
    EXPECT_FALSE(w.host().ClockTimer().isActive());
}

TEST_F(SignboardTest, ScheduleModeRightClickNoRestoresThePlayerAndStartsNoSequencer) {
    Seed({{"Start", 0}, {"Schedule", 1}, {"PortNumber", FreePort()}});
    CSignboardDlg& w = Open();
    // A reference to the live flags: each check below reads the value of that moment, while the
    // record returned by Quit() keeps the values it took around the question.
    const RunFlags& f = w.board().flags;
    EXPECT_EQ(f.mode, RunMode::Schedule);
    EXPECT_TRUE(f.ScheduleActive);
    EXPECT_TRUE(f.Paused);
    EXPECT_TRUE(w.host().ScheduleTimer().isActive());
    EXPECT_EQ(w.host().ScheduleTimer().interval(), 1000);

    const QuitBoxSeen no = Quit(QMessageBox::No);
    // While the question is open the player is switched off and the close request is set. The
    // checks after it expect both undone, with Closing false as well.
    EXPECT_FALSE(no.scheduleActive);
    EXPECT_TRUE(no.closeRequested);
    EXPECT_TRUE(f.ScheduleActive);
    EXPECT_FALSE(f.CloseRequested);
    EXPECT_FALSE(f.Closing);
    // In normal mode "No" sets the sequencer going again. In schedule mode the player drives the
    // panel, so the same answer must not start one beside it.
    EXPECT_FALSE(no.sequencerAfterAnswer);
    EXPECT_FALSE(w.SequencerRunning());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.host().CursorCount(), -1);

    Quit(QMessageBox::Yes);
    EXPECT_TRUE(w.IsFinished());
    // "Yes" must stop the timer as well as the player; a timer left active could go on firing for
    // a window that has finished.
    EXPECT_FALSE(w.host().ScheduleTimer().isActive());
    EXPECT_FALSE(f.SchedulePlaying);
    EXPECT_FALSE(w.SchedulePlayerRunning());
}

// Sends the question through the window's close path instead of the mouse. "No" must refuse the
// close, so the window is still visible with its player active and the cursor hidden, and "Yes"
// must let it through.
TEST_F(SignboardTest, WindowSystemCloseAsksTheSameQuestionAndNoUndoesIt) {
    Seed({{"Start", 0}, {"Schedule", 1}});
    CSignboardDlg& w = Open();
    const QuitBoxSeen no = Quit(QMessageBox::No, /*fromWindowSystem=*/true);
    EXPECT_EQ(no.text, QStringLiteral("終了しますか？"));
    EXPECT_EQ(no.title, QStringLiteral("終了確認"));
    EXPECT_FALSE(no.scheduleActive);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.board().flags.ScheduleActive);
    EXPECT_EQ(w.host().CursorCount(), -1);

    Quit(QMessageBox::Yes, /*fromWindowSystem=*/true);
    EXPECT_TRUE(w.IsFinished());
    EXPECT_FALSE(w.isVisible());
}

// Headless: no window ever exists, nothing waits on a dialog (the mode dialog
// is switched on and a selected comment is missing), and every step still
// reaches panelShown, which feeds the LED outputs.
TEST_F(NormalModeTest, HeadlessRunsTheSequencerWithNoWindowAndNoDialog) {
    // Start at 1 would normally bring up the mode dialog, and the two leading ones select comment1
    // and comment2, of which only the first exists. Each is a reason for a dialog that the
    // headless run has to pass by.
    Seed({{"Start", 1}, {"CommentSelect", "1100000000"}});
    std::vector<QString> modals;
    // Closes whatever turns up, so that a dialog shown by mistake fails the check on the list
    // instead of holding up the test.
    ModalAnswer anyModal([&](QWidget* widget) {
        modals.push_back(widget->windowTitle());
        widget->close();
    });
    store_ = std::make_unique<QSettingsProfileStore>(kApp);
    window_ = std::make_unique<CSignboardDlg>(
        *store_, clock_, CSignboardDlg::Options{.glyphs = &glyphs_, .headless = true});
    CSignboardDlg& w = *window_;
    // Connected before Start(), so signals sent during the start are counted too.
    QSignalSpy shown(&w, &CSignboardDlg::panelShown);
    w.Start();
    EXPECT_TRUE(w.IsNormalMode());
    EXPECT_TRUE(w.SequencerRunning());
    const DisplayState& d = w.board().display;
    // The text is "GLINT GLINT GLINT": three words of 5 and two spaces make 17.
    EXPECT_EQ(d.TextLength, 17u);
    // Through comment1 and on to the missing comment2, whose warning is only
    // logged.
    ASSERT_TRUE(WaitFor([&] { return d.ScrollPos >= 40; }, kWaitMs));
    // Position 40 at 2 a step means 20 steps. The check is "at least" because drawing the text, or
    // a further step, can add signals of its own.
    EXPECT_GE(shown.count(), 20);  // one a step; a step scrolls by 2
    // A length of 0 is what the step for the missing comment leaves behind, so reaching it shows
    // that the sequencer went past that comment's warning without stopping.
    ASSERT_TRUE(WaitFor([&] { return d.TextLength == 0; }, kWaitMs));
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(modals.empty()) << modals.front().toStdString();
    EXPECT_FALSE(w.isVisible());
    // The board is a widget object even here, so the test looks for windows instead: no QWindow
    // may exist, and no top-level widget may have had its native window created.
    EXPECT_TRUE(QGuiApplication::allWindows().isEmpty());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->testAttribute(Qt::WA_WState_Created)) << top->metaObject()->className();
}

TEST_F(NormalModeTest, CommentScrollsAndRightClickNoContinuesItWhereItStood) {
    CSignboardDlg& w = Open();
    const DisplayState& d = w.board().display;
    EXPECT_TRUE(w.SequencerRunning());
    EXPECT_EQ(d.DisplayKind, Kind::Comment);
    EXPECT_EQ(d.TextLength, 17u);  // rendered: 17 half-width cells
    ASSERT_TRUE(WaitFor([&] { return d.ScrollPos >= 20; }, kWaitMs));

    // Read before the click. The comment may take another step before the box stops it, so the
    // position afterwards is checked to be no smaller, not equal; a restart would put it back near
    // 0.
    const uint32_t clicked = d.ScrollPos;
    const QuitBoxSeen no = Quit(QMessageBox::No);
    EXPECT_TRUE(no.closing);
    EXPECT_TRUE(no.sequencerAfterAnswer);
    EXPECT_TRUE(w.SequencerRunning());
    EXPECT_GE(d.ScrollPos, clicked);  // not started over
    const uint32_t before = d.ScrollPos;
    ASSERT_TRUE(WaitFor([&] { return d.ScrollPos > before; }, kWaitMs));

    // Left click: pause; the sequencer ends at its next step and opens the
    // settings.
    LeftClickCancellingTheSettings();
    EXPECT_TRUE(w.board().flags.Paused);
    EXPECT_EQ(w.host().CursorCount(), 0);
    // The pause takes effect at the sequencer's next step. The position is read only after the
    // sequencer has ended, since a last step could still move it before that.
    ASSERT_TRUE(WaitFor([&] { return !w.SequencerRunning(); }, kWaitMs));
    const uint32_t paused = d.ScrollPos;
    // Room for about five steps at 10 ms each, so a sequencer still alive would have moved the
    // text.
    QTest::qWait(50);
    EXPECT_EQ(d.ScrollPos, paused);

    // While paused, "No" starts no sequencer.
    EXPECT_FALSE(Quit(QMessageBox::No).sequencerAfterAnswer);
    EXPECT_FALSE(w.SequencerRunning());

    // Second left click: resume where it stood.
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_FALSE(w.board().flags.Paused);
    EXPECT_TRUE(w.SequencerRunning());
    EXPECT_EQ(w.host().CursorCount(), -1);
    // The position at the pause is the reference, so this shows the text moving again and not just
    // the flag being set.
    ASSERT_TRUE(WaitFor([&] { return d.ScrollPos != paused; }, kWaitMs));

    Quit(QMessageBox::Yes);
    EXPECT_TRUE(w.IsFinished());
    EXPECT_FALSE(w.SequencerRunning());
}

// The window's timers: while a notification shows the sequencer takes no
// step, and once it has ended the comment goes on from where it stood.
TEST_F(NormalModeTest, NotificationSuspendsTheSequencerAndGivesThePanelBack) {
    // Shows two notifications over a scrolling comment, one that ends by itself and one that stays
    // until dismissed, and checks after each that the comment gets the panel back and moves on.
    CSignboardDlg& w = Open();
    const DisplayState& d = w.board().display;
    ASSERT_TRUE(WaitFor([&] { return d.ScrollPos >= 20; }, kWaitMs));
    std::vector<NotificationEvent> events;
    QObject::connect(&w, &CSignboardDlg::notificationChanged,
                     [&](const NotificationEvent& e) { events.push_back(e); });

    // No event loop runs between this read and Notify(), so it is the exact position at which the
    // comment was interrupted. The later check for equality relies on that.
    const uint32_t stood = d.ScrollPos;
    Notification n;
    n.text = "NOTE";
    const NotificationReceipt receipt = w.Notify(n);
    ASSERT_TRUE(receipt.Taken());
    ASSERT_TRUE(WaitFor([&] { return !events.empty(); }, kWaitMs));
    const ProgrammeState during = w.State();
    EXPECT_EQ(during.shown.showing, "notification");
    // ASSERT and not EXPECT, because the next two lines look into the optional value.
    ASSERT_TRUE(during.interrupted);
    EXPECT_EQ(during.interrupted->showing, "comment");
    EXPECT_EQ(during.interrupted->text, "GLINT GLINT GLINT");

    ASSERT_TRUE(WaitFor([&] { return !w.Notifications().HoldsPanel(); }, kWaitMs));
    // The whole list is compared, so a repeated, missing or swapped event fails as surely as a
    // wrong id.
    EXPECT_EQ(events, (std::vector<NotificationEvent>{{receipt.id, NotificationChange::Shown},
                                                      {receipt.id, NotificationChange::Ended}}));
    EXPECT_EQ(d.DisplayKind, Kind::Comment);
    EXPECT_EQ(d.TextLength, 17u);
    EXPECT_EQ(d.ScrollPos, stood) << "the sequencer stepped under the notification";
    ASSERT_TRUE(WaitFor([&] { return d.ScrollPos > stood; }, kWaitMs));

    // Until dismissed: the panel comes back at the dismissal.
    n.seconds = 0;
    n.kind = NotificationKind::Slide;
    // An id chosen here lets Dismiss() name the notification without looking at a receipt.
    n.id = "stay";
    ASSERT_TRUE(w.Notify(n).Taken());
    // The first notification left two events, shown and ended, so the third is the showing of this
    // one.
    ASSERT_TRUE(WaitFor([&] { return events.size() == 3; }, kWaitMs));
    EXPECT_TRUE(w.Dismiss("stay"));
    ASSERT_TRUE(WaitFor([&] { return !w.Notifications().HoldsPanel(); }, kWaitMs));
    // Read again after the dismissal; an old position would already be passed and prove nothing
    // about the sequencer now.
    const uint32_t back = d.ScrollPos;
    ASSERT_TRUE(WaitFor([&] { return d.ScrollPos > back; }, kWaitMs));
    EXPECT_EQ(w.State().shown.showing, "comment");
    Quit(QMessageBox::Yes);
}

// A notification that comes while a step of the cycle waits in a message box
// takes the panel only once that step has returned: drawn under the
// notification, the step's rest would be lost when the panel is given back.
TEST_F(NormalModeTest, NotificationWaitsForAStepInAMessageBox) {
    Seed({{"CommentSelect", "1100000000"}, {"commentspeed", 10}});  // comment2 is missing
    std::vector<NotificationEvent> events;
    bool duringBox = false;
    // Armed before Open() creates the window, so the callback reaches the board through window_
    // when the box appears and not through the reference declared further down.
    ModalAnswer answer([&](QWidget* box) {
        CSignboardDlg& w = *window_;
        Notification n;
        n.text = "NOTE";
        EXPECT_TRUE(w.Notify(n).Taken());
        // Long enough for many notification steps; the box still open.
        bool passed = false;
        // Waiting through a timer keeps the event loop turning inside the callback, which gives
        // the notification every chance to show too early. A plain sleep would block the timers
        // and hide the mistake.
        QTimer::singleShot(100, [&] { passed = true; });
        EXPECT_TRUE(WaitFor([&] { return passed; }, kWaitMs));
        // Taken before the box is closed: events that arrive after the step has returned are
        // expected and must not count.
        duringBox = !events.empty();
        box->close();
    });
    CSignboardDlg& w = Open();
    QObject::connect(&w, &CSignboardDlg::notificationChanged,
                     [&](const NotificationEvent& e) { events.push_back(e); });
    // The box comes only after comment1 has scrolled all the way through, hence ten times the
    // usual wait.
    ASSERT_TRUE(WaitFor([&] { return answer.Seen(); }, 10 * kWaitMs));
    ASSERT_TRUE(WaitFor([&] { return events.size() == 2; }, kWaitMs));
    EXPECT_FALSE(duringBox) << "the notification showed while the step was in its box";
    ASSERT_TRUE(WaitFor([&] { return !w.Notifications().HoldsPanel(); }, kWaitMs));
    // The missing comment as its step left it: an empty text, blank columns.
    const DisplayState& d = w.board().display;
    EXPECT_EQ(d.TextLength, 0u);
    // Covers the store for four panel widths and stops at the first column that is not blank, so
    // leftovers of the notification or of comment1 are found beyond the visible part as well.
    for (uint32_t i = 0; i < 4 * kPanelColumns; ++i) ASSERT_EQ(d.ColumnStore[i], 0) << i;
    Quit(QMessageBox::Yes);
}

// Pause and the display off hold the sequencer's timer; each gives it back.
TEST_F(NormalModeTest, PauseAndDisplayOffHoldTheSequencerUntilTakenBack) {
    CSignboardDlg& w = Open();
    const DisplayState& d = w.board().display;
    ASSERT_TRUE(WaitFor([&] { return d.ScrollPos >= 10; }, kWaitMs));
    // Tells whether the text stood still for the given time. The event loop runs meanwhile, so a
    // timer that should have been held gets to fire and moves the position.
    auto standsFor = [&](int ms) {
        const uint32_t at = d.ScrollPos;
        bool passed = false;
        QTimer::singleShot(ms, [&] { passed = true; });
        EXPECT_TRUE(WaitFor([&] { return passed; }, kWaitMs));
        return d.ScrollPos == at;
    };
    w.SetProgrammePaused(true);
    EXPECT_TRUE(w.State().paused);
    EXPECT_TRUE(standsFor(100)) << "commentspeed is 10 ms: ten steps would have passed";
    w.SetProgrammePaused(false);
    uint32_t from = d.ScrollPos;
    ASSERT_TRUE(WaitFor([&] { return d.ScrollPos > from; }, kWaitMs));

    w.SetDisplayOn(false);
    EXPECT_EQ(w.State().shown.showing, "off");
    // The panel is judged by the snapshot of what is shown, in which every column must be empty,
    // while the comment's position is checked separately to stand still.
    const PanelSnapshot off = ShownPanel(d, w.board().colours, w.board().systemWindowColour);
    EXPECT_TRUE(std::all_of(off.columns.begin(), off.columns.end(), [](uint32_t c) { return !c; }));
    EXPECT_TRUE(standsFor(100));
    w.SetDisplayOn(true);
    // Checked without a wait: the comment has to be back as soon as the call returns, before the
    // sequencer's next step.
    EXPECT_EQ(d.DisplayKind, Kind::Comment);
    from = d.ScrollPos;
    ASSERT_TRUE(WaitFor([&] { return d.ScrollPos > from; }, kWaitMs));
    Quit(QMessageBox::Yes);
}

// Follows the clock timer through both answers and clicks. The rule it checks is that "No"
// restores what was there before the question: a running clock starts again, a stopped one stays
// stopped.
TEST_F(SignboardTest, ClockModeClicksAndQuitQuestionDriveTimerTwo) {
    Seed({{"Start", 0}, {"Schedule", 0}, {"Clock", 1}});
    CSignboardDlg& w = Open();
    const RunFlags& f = w.board().flags;
    EXPECT_TRUE(f.ClockActive);
    EXPECT_TRUE(w.host().ClockTimer().isActive());
    EXPECT_EQ(w.host().CursorCount(), -1);
    EXPECT_EQ(w.board().display.DisplayKind, Kind::Clock);  // shown at once, not after 1 s

    // The right click stops timer 2; "No" starts it again while ClockActive.
    const QuitBoxSeen no = Quit(QMessageBox::No);
    EXPECT_TRUE(no.closeRequested);
    EXPECT_TRUE(w.host().ClockTimer().isActive());
    EXPECT_FALSE(no.sequencerAfterAnswer);

    // First left click: pause, stop the clock, show the cursor, open the settings.
    LeftClickCancellingTheSettings();
    EXPECT_TRUE(f.Paused);
    EXPECT_FALSE(f.ClockActive);
    EXPECT_FALSE(w.host().ClockTimer().isActive());
    EXPECT_EQ(w.host().CursorCount(), 0);

    // With the clock stopped, "No" leaves timer 2 off.
    Quit(QMessageBox::No);
    EXPECT_FALSE(w.host().ClockTimer().isActive());
    // The cursor was showing before the question, so "No" must leave it showing and not hide it as
    // it does over a running board.
    EXPECT_EQ(w.host().CursorCount(), 0);

    // Second left click: the clock again, cursor hidden.
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_TRUE(f.ClockActive);
    EXPECT_TRUE(w.host().ClockTimer().isActive());
    EXPECT_EQ(w.host().CursorCount(), -1);
}

TEST_F(SignboardTest, ScheduleModeLeftClicksFreezeAndUnfreeze) {
    Seed({{"Start", 0}, {"Schedule", 1}});
    CSignboardDlg& w = Open();
    RunFlags& f = w.board().flags;
    // A time of 9:30 is planted so that the zeros expected after the click prove a reset; values
    // that had been 0 all along would pass without one.
    w.board().scheduleMemory.RememberedHour = 9;
    w.board().scheduleMemory.RememberedMinute = 30;

    LeftClickCancellingTheSettings();  // freezes the player, opens the settings
    EXPECT_FALSE(f.ScheduleActive);
    EXPECT_FALSE(w.host().ScheduleTimer().isActive());
    EXPECT_EQ(w.host().CursorCount(), 0);
    EXPECT_EQ(w.board().scheduleMemory.RememberedHour, 0);
    EXPECT_EQ(w.board().scheduleMemory.RememberedMinute, 0);

    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_TRUE(f.ScheduleActive);
    EXPECT_TRUE(w.host().ScheduleTimer().isActive());
    EXPECT_EQ(w.host().CursorCount(), -1);
    // Paused is already true when schedule mode starts, and unlike in normal mode the second click
    // leaves it so. ScheduleActive is the flag that tells a frozen player from a running one.
    EXPECT_TRUE(f.Paused);
}

TEST_F(SignboardTest, EnterAndEscapeDoNothing) {
    SeedServerMode();
    CSignboardDlg& w = Open();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&w, key);
        // Lets anything the key press may have queued, such as a dialog or a close, happen before
        // the checks look for it.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.board().flags.Closing);
    }
    EXPECT_FALSE(w.IsFinished());
}

// A mode has the same number in the file and as a radio button: 0 normal, 1 schedule, 2 server.
// The two expected values are both false for normal mode.
struct ModeDialogCase {
    const char* name;
    int stored;      // Schedule in the file
    int choose;      // radio to pick, -1 none
    bool keepStart;  // check box state on OK
    bool ok;         // OK or ｷｬﾝｾﾙ
    bool expectSchedule, expectServer;
};

// Cancel must throw away both the radio and the check box: in the first case 2 is stored, 0 is
// picked, and the board still runs as a server with 2 in the file. OK must run the picked mode and
// store it together with the check box.
TEST_F(SignboardTest, ModeDialogChoosesAndStoresByTheRules) {
    const ModeDialogCase cases[] = {
        {"cancel keeps the stored server mode", 2, 0, true, false, false, true},
        {"cancel keeps the stored schedule mode", 1, 2, false, false, true, false},
        {"OK picks schedule, keeps asking", 2, 1, true, true, true, false},
        {"OK picks server, stops asking", 1, 2, false, true, false, true},
    };
    for (const ModeDialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the file of the case before, so that the list of keys taken below holds just
        // what this case seeded.
        QDir(dir_.path()).removeRecursively();
        Seed({{"Start", 1}, {"Schedule", c.stored}, {"PortNumber", FreePort()}});
        const QStringList keysBefore = StoredKeys();

        struct Seen {
            QString title;
            QStringList radios;
            // No case stores -2, so a value never filled in by the callback cannot pass for the
            // stored mode.
            int checked = -2;
            QString check, ok, cancel;
            bool checkOn = false;
        } seen;
        ModalAnswer modal([&](QWidget* widget) {
            auto* dialog = qobject_cast<CModeSelectDlg*>(widget);
            ASSERT_NE(dialog, nullptr);
            seen.title = dialog->windowTitle();
            for (int m = 0; m < 3; ++m) seen.radios << dialog->ModeButton(m)->text();
            seen.checked = dialog->Mode();
            seen.check = dialog->StartCheck()->text();
            seen.checkOn = dialog->StartCheck()->isChecked();
            seen.ok = dialog->OkButton()->text();
            seen.cancel = dialog->CancelButton()->text();
            dialog->ModeButton(c.choose)->click();
            // A click toggles the box, so it is clicked only when its state differs from the
            // wanted one. Start is seeded as 1, so the box begins checked and only the cases with
            // keepStart false click it.
            if (dialog->StartCheck()->isChecked() != c.keepStart) dialog->StartCheck()->click();
            (c.ok ? dialog->OkButton() : dialog->CancelButton())->click();
        });
        CSignboardDlg& w = Open();
        ASSERT_TRUE(modal.Seen());
        EXPECT_EQ(seen.title, QStringLiteral("モード選択"));
        EXPECT_EQ(seen.radios,
                  (QStringList{QStringLiteral("通常モード"), QStringLiteral("スケジュールモード"),
                               QStringLiteral("サーバーモード")}));
        EXPECT_EQ(seen.checked, c.stored);
        EXPECT_EQ(seen.check, QStringLiteral("起動時にモード選択ダイアログを表示する。"));
        EXPECT_TRUE(seen.checkOn);
        EXPECT_EQ(seen.ok, QStringLiteral("OK"));
        EXPECT_EQ(seen.cancel, QStringLiteral("ｷｬﾝｾﾙ"));

        EXPECT_EQ(w.board().flags.mode == RunMode::Schedule, c.expectSchedule);
        EXPECT_EQ(w.board().flags.mode == RunMode::Server, c.expectServer);
        if (c.ok) {
            EXPECT_EQ(Stored("Schedule").toInt(), c.choose);
            EXPECT_EQ(Stored("Start").toInt(), c.keepStart ? 1 : 0);
            EXPECT_EQ(w.board().settings.Start, c.keepStart ? 1 : 0);
        } else {
            // The same keys as before: Cancel may not even add an entry holding a default value.
            EXPECT_EQ(StoredKeys(), keysBefore);
            EXPECT_EQ(Stored("Schedule").toInt(), c.stored);
            EXPECT_EQ(Stored("Start").toInt(), 1);
            EXPECT_EQ(w.board().settings.Start, 1);
        }
        window_.reset();
    }
}

TEST_F(SignboardTest, ModeChosenWhenTheSettingsCannotBeSavedRunsAndTellsTheUser) {
    Seed({{"Start", 1}, {"Schedule", 0}, {"PortNumber", FreePort()}});
    const QString conf = dir_.path() + "/Kestrel/" + kApp + ".conf";
    // The bytes before the failed save, kept to show afterwards that the user's old settings
    // survived it whole.
    const std::string old = testing::ReadAll(conf.toStdString());
    ASSERT_FALSE(old.empty());

    QString warning, caption;
    // Two callbacks for two modal windows in the order they appear: first the mode dialog, then
    // the warning about the failed save.
    ModalAnswer modal({[](QWidget* widget) {
                           auto* dialog = qobject_cast<CModeSelectDlg*>(widget);
                           ASSERT_NE(dialog, nullptr);
                           dialog->ModeButton(2)->click();
                           dialog->OkButton()->click();
                       },
                       [&](QWidget* widget) {
                           auto* box = qobject_cast<QMessageBox*>(widget);
                           ASSERT_NE(box, nullptr);
                           warning = box->text();
                           caption = box->windowTitle();
                           box->accept();
                       }});
    {
        // The simulated disk fills up at half the size of the old file, so a save that wrote
        // straight over it would leave it cut short. The block ends the fault before the file is
        // read again.
        testing::DiskFullAfter full(old.size() / 2);
        CSignboardDlg& w = Open();
        ASSERT_TRUE(WaitFor([&] { return modal.Seen(); }, kWaitMs));
        // The choice holds for this run although it could not be stored.
        EXPECT_EQ(w.board().flags.mode, RunMode::Server);
    }
    EXPECT_EQ(warning, QStringLiteral("設定を保存できませんでした。\n") + conf);
    EXPECT_EQ(caption, QStringLiteral("エラー発生！"));
    EXPECT_EQ(testing::ReadAll(conf.toStdString()), old);
}

TEST_F(SignboardTest, StartOffReadsTheStoredModeAgain) {
    // Any value other than 0 and 1 is server mode.
    Seed({{"Start", 0}, {"Schedule", 7}, {"PortNumber", FreePort()}});
    CSignboardDlg& w = Open();
    EXPECT_EQ(w.board().flags.mode, RunMode::Server);
}

using Dots = std::vector<std::vector<bool>>;  // [column][row]

// The clock text as the fixed clock font draws it: 8 columns per character
// from panel column 4, the glyph's 16 rows on panel rows 8..23.
Dots ClockTextDots(FreeTypeGlyphSourceFactory& glyphs, const std::string& text) {
    // The expected picture comes from the board's own glyph drawing on a separate board, so the
    // test checks where and when the clock is shown, not the shapes of the digits. Nothing here
    // touches the window under test.
    testing::RecordingHost host;  // a scratch board that only renders glyphs
    SettableClock clock;
    MemoryProfileStore store;
    Board scratch(host, clock, store);
    scratch.CreateFonts(glyphs);
    for (uint32_t i = 0; i < text.size(); ++i) DrawClockGlyph(scratch, uint8_t(text[i]), i);
    Dots dots(kPanelColumns, std::vector<bool>(kPanelRows, false));
    for (int x = 0; x < 8 * int(text.size()); ++x) {
        // The text starts at column 48 of the store, and "12:34" fills 5 x 8 = 40 columns, which
        // land on panel columns 4 to 43. In each word the top bit is the top row: bit 15 goes to
        // row 8 and bit 0 to row 23. Columns past the panel's edge are dropped.
        const uint16_t word = scratch.display.ColumnStore[48 + x];
        for (int bit = 0; bit < 16; ++bit)
            if (4 + x < kPanelColumns) dots[4 + x][8 + (15 - bit)] = (word >> bit) & 1;
    }
    return dots;
}

// Reads the panel back from the painted window with one sample inside each disc. Only the exact
// lit colour counts as true, so unlit discs and background both come out false.
Dots GrabbedDots(CSignboardDlg& w, Rgb lit) {
    const QImage image = w.grab().toImage();
    const QPoint o = w.PanelOrigin();
    Dots dots(kPanelColumns, std::vector<bool>(kPanelRows, false));
    for (int c = 0; c < kPanelColumns; ++c)
        for (int r = 0; r < kPanelRows; ++r)
            dots[c][r] =
                PixelAt(image, o.x() + kColumnPitch * c + 10, o.y() + kCellHeight * r + 12) == lit;
    return dots;
}

TEST_F(SignboardTest, ClockModeShowsTheTimeInTheClockFontAndBlinksEachSecond) {
    Seed({{"Start", 0},
          {"Schedule", 0},
          {"Clock", 1},
          {"commentcolor_e", 2},
          {"commentcolor_d", 1},
          {"commentcolor_b", 0}});
    // Set before the window opens, because clock mode draws the time at once and the first grab
    // expects 12:34.
    clock_.SetTime(12, 34);
    CSignboardDlg& w = Open();
    const Dots withColon = ClockTextDots(glyphs_, "12:34");
    const Dots withoutColon = ClockTextDots(glyphs_, "12 34");
    // If the colon drew nothing, both pictures would be equal and the blink checks below would
    // pass on a display that never changes.
    ASSERT_NE(withColon, withoutColon);
    int lit = 0;
    for (int c = 0; c < kPanelColumns; ++c)
        for (int r = 0; r < kPanelRows; ++r) lit += withColon[c][r];
    // Likewise guards against empty glyphs: a blank expected picture would match a blank panel.
    ASSERT_GT(lit, 40);  // the digits really are drawn

    EXPECT_EQ(GrabbedDots(w, 0xFF0000), withColon);
    // Timer 2 redraws after a second: same digits, blank colon, then the colon again.
    EXPECT_TRUE(WaitFor([&] { return GrabbedDots(w, 0xFF0000) == withoutColon; }, 3000));
    // The redraw comes once a second, so 3000 ms leaves room for a slow machine. Seeing the colon
    // return shows that it blinks and does not just vanish.
    EXPECT_TRUE(WaitFor([&] { return GrabbedDots(w, 0xFF0000) == withColon; }, 3000));
}

}  // namespace
}  // namespace glint
