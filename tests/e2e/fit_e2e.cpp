// SPDX-License-Identifier: MIT
// The real Glint_board on screens of two sizes: with --fit on a 1920 x 1080
// display of the test's own, and without options on the 1280 x 1024 display of
// scripts/test. A slide sent over loopback must show dot for dot: every pixel
// of the screen is compared with the panel drawn from its geometry.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <optional>

#include "dialog_units.h"
#include "e2e_support.h"
#include "panel_painter.h"
#include "protocol.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

constexpr int kWait = 20000;
// The colours of the support's server-mode board (LitColourSettings).
constexpr Rgb kLit = kLitColour & 0xFFFFFF;
constexpr Rgb kUnlit = 0x0000FF;  // colour code 1, the dark dots
constexpr Rgb kBack = kBackgroundColour & 0xFFFFFF;

// A slide with every row and column told apart: a diagonal, the left column
// and the bottom row.
ScreenWords TestSlide() {
    ScreenWords screen{};
    for (int c = 0; c < kPanelColumns; ++c)
        screen[size_t(c)] = (1u << (31 - c % 32)) | (c == 0 ? 0xFFFFFFFFu : 0) | 1u;
    return screen;
}

// The whole screen as the board must show the slide: the window background,
// and every dot's cell drawn from the panel geometry at origin.
QImage ExpectedScreen(QSize size, const PanelGeometry& g, QPoint origin, const ScreenWords& slide) {
    Framebuffer fb(size.width(), size.height(), kBack);
    for (int c = 0; c < kPanelColumns; ++c)
        for (int r = 0; r < kPanelRows; ++r) {
            const bool lit = (slide[size_t(c)] >> (31 - r)) & 1u;
            PaintCell(fb, g, origin.x() + g.columnX[size_t(c)], origin.y() + g.rowY[size_t(r)],
                      {0xFF000000u | (lit ? kLit : kUnlit), 0xFF000000u | kBack});
        }
    return QImage(reinterpret_cast<const uchar*>(fb.pixels.data()), fb.width, fb.height,
                  fb.width * 4, QImage::Format_RGB32)
        .copy();
}

int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) n += (la[x] & 0xFFFFFF) != (lb[x] & 0xFFFFFF);
    }
    return n;
}

// Each cell centre sampled on its own: lit where the slide has a dot.
int WrongDots(const QImage& screen, const PanelGeometry& g, QPoint origin,
              const ScreenWords& slide) {
    int wrong = 0;
    for (int c = 0; c < kPanelColumns; ++c)
        for (int r = 0; r < kPanelRows; ++r) {
            const bool lit = (slide[size_t(c)] >> (31 - r)) & 1u;
            const QPoint centre(origin.x() + g.columnX[size_t(c)] + g.cellWidth / 2,
                                origin.y() + g.rowY[size_t(r)] + g.cellHeight / 2);
            wrong += (screen.pixel(centre) & 0xFFFFFF) != (lit ? kLit : kUnlit);
        }
    return wrong;
}

class BoardOnScreen : public ::testing::Test {
protected:
    // A server-mode board on that display, showing the slide.
    void ShowSlide(const QString& display, const QStringList& arguments, const ScreenWords& slide) {
        BoardProcess& board = board_.emplace(ws_, display);
        ASSERT_TRUE(StartServerModeBoard(ws_, board, port_, {}, arguments));
        WireClient client;
        ASSERT_TRUE(client.Connect(port_, kWait));
        ASSERT_TRUE(client.SendFrame(std::string(kTagSlide) + EncodeSlide(slide)));
        std::string reply;
        ASSERT_TRUE(client.Receive(reply, kWait));
        EXPECT_EQ(reply, "ok");
    }

    // Polls the display until it shows exactly `expected`; the last grab.
    static QImage WaitForScreen(const QString& display, const QImage& expected) {
        QElapsedTimer t;
        t.start();
        QImage seen;
        do {
            seen = GrabDisplay(display);
            if (DifferentPixels(seen, expected) == 0) break;
            QThread::msleep(100);
        } while (t.elapsed() < kWait);
        return seen;
    }

    Workspace ws_;
    int port_ = FreePort();
    std::optional<OwnXServer> tv_;
    std::optional<BoardProcess> board_;  // ends before the X server it shows on
};

TEST_F(BoardOnScreen, FittedOnATelevisionTheSlideShowsCentredDotForDot) {
    const OwnXServer& tv = tv_.emplace(QStringLiteral("1920x1080"));
    ASSERT_FALSE(tv.Display().isEmpty()) << "Xvfb did not start";
    const ScreenWords slide = TestSlide();
    ShowSlide(tv.Display(), {"--fit"}, slide);
    if (HasFatalFailure()) return;

    const QSize screen(1920, 1080);
    const PanelGeometry g = FittedPanelGeometry(screen.width(), screen.height());
    // The largest panel: it fills the height within one cell.
    EXPECT_GT(g.height, screen.height() - g.cellHeight);
    const QPoint origin((screen.width() - g.width) / 2, (screen.height() - g.height) / 2);
    const QImage expected = ExpectedScreen(screen, g, origin, slide);
    const QImage seen = WaitForScreen(tv.Display(), expected);
    ASSERT_EQ(seen.size(), screen);
    EXPECT_EQ(DifferentPixels(seen, expected), 0);
    EXPECT_EQ(WrongDots(seen, g, origin, slide), 0);

    // Centred, measured on the screen: the lit and unlit discs leave as much
    // of the screen free left of the panel's cells as right of them, and
    // above as below, to the pixel that halving allows.
    int left = screen.width(), right = -1, top = screen.height(), bottom = -1;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x)
            if ((seen.pixel(x, y) & 0xFFFFFF) != kBack) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    int discFirst = g.cellWidth, discLast = -1, discTop = -1, discBottom = -1;
    for (int y = 0; y < g.cellHeight; ++y) {
        const DiscSpan span = g.spans[size_t(y)];
        if (span.first > span.last) continue;
        discFirst = std::min(discFirst, span.first), discLast = std::max(discLast, span.last);
        if (discTop < 0) discTop = y;
        discBottom = y;
    }
    const int cellsLeft = left - discFirst, cellsRight = right + (g.cellWidth - 1 - discLast);
    const int cellsTop = top - discTop, cellsBottom = bottom + (g.cellHeight - 1 - discBottom);
    EXPECT_EQ(cellsRight - cellsLeft + 1, g.width);
    EXPECT_EQ(cellsBottom - cellsTop + 1, g.height);
    EXPECT_LE(std::abs(cellsLeft - (screen.width() - 1 - cellsRight)), 1);
    EXPECT_LE(std::abs(cellsTop - (screen.height() - 1 - cellsBottom)), 1);
}

TEST_F(BoardOnScreen, WithoutOptionsTheFixedPanelSitsAtItsOrigin) {
    const ScreenWords slide = TestSlide();
    ShowSlide(E2eDisplay(), {}, slide);
    if (HasFatalFailure()) return;

    // The origin the template's invisible group box gives, as the board
    // computes it on this display.
    const QPoint origin = DialogUnits(TemplateFont()).Point(5, 0);
    const QImage first = GrabDisplay(E2eDisplay());
    ASSERT_FALSE(first.isNull());
    const QImage expected = ExpectedScreen(first.size(), FixedPanelGeometry(), origin, slide);
    const QImage seen = WaitForScreen(E2eDisplay(), expected);
    EXPECT_EQ(DifferentPixels(seen, expected), 0);
    EXPECT_EQ(WrongDots(seen, FixedPanelGeometry(), origin, slide), 0);
}

}  // namespace
