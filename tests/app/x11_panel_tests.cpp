// SPDX-License-Identifier: MIT
// The panel put straight onto the window on a real X server: what the server
// holds for the window must be what a paint of the panel draws, while it
// scrolls, after a window over it went away, and after a resize.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "signboard_fixture.h"
#include "wait_for.h"

namespace glint {

using glint::testing::WaitFor;
namespace {

// The window's pixels as the X server holds them (a grab through Qt would
// paint the widget again instead).
QImage ServerPixels(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return {};
    xcb_connection_t* c = x11->connection();
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window.winId()), 0, 0,
                      uint16_t(window.width()), uint16_t(window.height()), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(c, cookie, nullptr), &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) != window.width() * window.height() * 4)
        return {};
    QImage image(xcb_get_image_data(reply.get()), window.width(), window.height(),
                 QImage::Format_RGB32);
    return image.copy();
}

// Empty when the server shows exactly what a paint draws; else where not.
std::string Mismatch(CSignboardDlg& w) {
    QCoreApplication::processEvents();
    const QImage shown = ServerPixels(w);
    const QImage painted = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != painted.size()) return "the window's pixels could not be read";
    int wrong = 0;
    QPoint first;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) != (painted.pixel(x, y) & 0xFFFFFF) && !wrong++)
                first = QPoint(x, y);
    if (!wrong) return {};
    return std::to_string(wrong) + " pixels differ, the first at " + std::to_string(first.x()) +
           "," + std::to_string(first.y());
}

class X11Panel : public NormalModeTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("GLINT_E2E_DISPLAY"))
            << "needs the Xvfb display of scripts/test";
        NormalModeTest::SetUp();
    }
    // Lets the comment scroll on by some steps.
    static void Scroll(CSignboardDlg& w, uint32_t steps) {
        const uint32_t from = w.board().display.ScrollPos;
        ASSERT_TRUE(WaitFor([&] { return w.board().display.ScrollPos >= from + steps; }, kWaitMs));
    }
};

TEST_F(X11Panel, TheServerShowsWhatAPaintDrawsWhileTheCommentScrolls) {
    CSignboardDlg& w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Scroll(w, 15);
        ASSERT_TRUE(w.PanelPutsDirectly());
        EXPECT_EQ(Mismatch(w), "");
    }
}

// Qt answers an expose from its own backing store, which has not seen the
// steps put straight onto the window: the settings dialog over the panel
// leaves its place showing the panel as it stands.
TEST_F(X11Panel, ThePlaceOfAClosedDialogShowsThePanelAsItStands) {
    CSignboardDlg& w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Scroll(w, 30);
    ASSERT_TRUE(w.PanelPutsDirectly());
    // Pauses the board with the dialog shown over it, then cancels it.
    LeftClickCancellingTheSettings();
    ASSERT_TRUE(WaitFor([&] { return !w.SequencerRunning(); }, kWaitMs));
    // The expose of the dialog's place arrives in the X server's own time.
    std::string mismatch;
    EXPECT_TRUE(WaitFor([&] { return (mismatch = Mismatch(w)).empty(); }, kWaitMs)) << mismatch;
}

// A resized window gets a shared image of its new size.
TEST_F(X11Panel, AResizedWindowKeepsShowingThePanel) {
    store_ = std::make_unique<QSettingsProfileStore>(kApp);
    window_ = std::make_unique<CSignboardDlg>(
        *store_, clock_,
        CSignboardDlg::Options{
            .geometry = QRect(0, 0, 700, 500), .glyphs = &glyphs_, .window = QSize(700, 500)});
    window_->Start();
    CSignboardDlg& w = *window_;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const QSize size : {QSize(900, 640), QSize(520, 380)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        ASSERT_TRUE(WaitFor([&] { return w.size() == size; }, kWaitMs));
        Scroll(w, 15);
        EXPECT_TRUE(w.PanelPutsDirectly());
        EXPECT_EQ(Mismatch(w), "");
    }
}

}  // namespace
}  // namespace glint
