// SPDX-License-Identifier: MIT
// The real reelcraft on the Xvfb display: it shows the file named on its
// command line dot for dot, paints and clears with mouse drags sent through
// the X server, and Ctrl+S writes the file; a screen copied in one reelcraft
// pastes dot for dot in another through the X server's clipboard.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QThread>
#include <array>
#include <optional>

#include "ani_format.h"
#include "e2e_support.h"
#include "wait_for.h"

namespace glint::e2e {
namespace {

constexpr int kStartMs = 20000;
constexpr int kWaitMs = 10000;
// Compared with the alpha byte forced to FF, so only the colour part of a pixel decides; cyan is a
// lit dot and white a dark one.
constexpr QRgb kLit = 0xFF00FFFF;
constexpr QRgb kDark = 0xFFFFFFFF;
// Pixels from one dot frame to the next. A dot is sampled 3 pixels in from its frame corner, so
// column 5, row 10 is read at (33, 63) from the grid's corner.
constexpr int kPitch = 6;

using GridDots = std::array<std::array<bool, 32>, 48>;  // [column][row]

// Coordinates outside the image give false, so callers may probe past an edge.
bool IsBlack(const QImage& img, int x, int y) {
    return x >= 0 && y >= 0 && x < img.width() && y < img.height() &&
           (img.pixel(x, y) & 0xFFFFFF) == 0;
}
bool IsDot(const QImage& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
    const QRgb p = img.pixel(x, y) | 0xFF000000;
    return p == kLit || p == kDark;
}

// The grid's top-left frame corner: 48 x 32 dot frames at a 6-pixel pitch.
std::optional<QPoint> LocateGrid(const QImage& img) {
    // The bounds keep the whole grid, 288 x 192 pixels, inside the image, and x starts at 1
    // because the pixel to its left is probed too.
    for (int y = 0; y + 32 * kPitch < img.height(); ++y)
        for (int x = 1; x + 48 * kPitch < img.width(); ++x) {
            // Cheap test of one cell before the long one. The last condition turns down a point
            // just right of a black vertical line, which would put the grid one pixel off.
            if (!IsBlack(img, x, y) || !IsDot(img, x + 3, y + 3) || IsBlack(img, x - 1, y + 3))
                continue;
            bool all = true;
            // Only rows 0 and 31 are checked, in all 48 columns; the step of 31 skips the rows
            // between. Lit and dark dots both pass, so the picture shown doesn't matter.
            for (int c = 0; c < 48 && all; ++c)
                for (int r = 0; r < 32 && all; r += 31)
                    all = IsBlack(img, x + c * kPitch, y + r * kPitch) &&
                          IsDot(img, x + c * kPitch + 3, y + r * kPitch + 3);
            if (all) return QPoint(x, y);
        }
    return std::nullopt;
}

// Needs a corner from LocateGrid, whose bounds keep every sample inside the image. Any colour
// other than kLit reads as dark.
GridDots ReadGrid(const QImage& img, QPoint at) {
    GridDots dots{};
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 32; ++r)
            dots[c][r] =
                (img.pixel(at.x() + c * kPitch + 3, at.y() + r * kPitch + 3) | 0xFF000000) == kLit;
    return dots;
}

// Bit 31 of a column word is row 0 and bit 0 is row 31, so 0x80000001 lights the top and bottom
// dots.
GridDots DotsOf(const AniScreen& screen) {
    GridDots dots{};
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 32; ++r) dots[c][r] = (screen[c] & (0x80000000u >> r)) != 0;
    return dots;
}

// Success is the exit alone: a command that prints nothing still counts as true.
bool Xdotool(const QStringList& args) { return RunXdotool(args).has_value(); }

// What the file holds once it holds want (the editor saves in its own time),
// or what it held when the wait ran out.
QByteArray WaitForFileBytes(const QString& path, const QByteArray& want, int timeoutMs) {
    QByteArray got;
    glint::testing::WaitFor(
        [&] {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) got = f.readAll();
            return got == want;
        },
        timeoutMs);
    return got;
}

// Polls the screen until the grid shows dots that pred accepts.
bool WaitForGrid(const std::function<bool(const GridDots&)>& pred, int timeoutMs,
                 QPoint* at = nullptr, GridDots* last = nullptr) {
    QElapsedTimer timer;
    timer.start();
    // Grabs at least once, whatever the timeout. The grid is located afresh in every grab, and at
    // and last are filled even when pred refuses the dots.
    do {
        const QImage img = GrabScreen();
        if (const auto found = LocateGrid(img)) {
            const GridDots dots = ReadGrid(img, *found);
            if (at) *at = *found;
            if (last) *last = dots;
            if (pred(dots)) return true;
        }
        QThread::msleep(100);
    } while (timer.elapsed() < timeoutMs);
    return false;
}

QString CellArg(int v) { return QString::number(v); }

TEST(EditorE2e, ShowsTheFileAndPaintsClearsAndSavesThroughTheRealProgram) {
    if (E2eDisplay().isEmpty()) GTEST_SKIP() << "needs GLINT_E2E_DISPLAY";
    Workspace ws;
    std::vector<AniScreen> screens(2, AniScreen{});
    for (int c = 0; c < 48; ++c)
        screens[0][c] = 0x80000001u | (0x40000000u >> (c % 30));  // top, bottom, a slope
    screens[0][20] = 0xFFFFFFFFu;
    screens[1].fill(0x0F0F0F0Fu);
    const std::vector<uint8_t> bytes = EncodeAniScreens(screens);
    ws.WriteFile(QStringLiteral("animate4.ani"),
                 QByteArray(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<qsizetype>(bytes.size())));
    const QString file = ws.Dir() + QStringLiteral("/animate4.ani");

    ProgramProcess editor(ws, QStringLiteral("editor/reelcraft"));
    ASSERT_TRUE(editor.Start({QStringLiteral("animate4.ani")}));
    QPoint at;
    GridDots expected = DotsOf(screens[0]);
    GridDots seen{};
    ASSERT_TRUE(WaitForGrid([&](const GridDots& d) { return d == expected; }, kStartMs, &at, &seen))
        << "the grid never showed screen 1";

    auto cell = [&](int c, int r) {
        return QStringList{CellArg(at.x() + c * kPitch + 3), CellArg(at.y() + r * kPitch + 3)};
    };
    // A left drag along row 10 from column 5 to 15, in one move.
    ASSERT_TRUE(Xdotool(
        QStringList{QStringLiteral("mousemove")} + cell(5, 10) +
        QStringList{QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove")} +
        cell(15, 10) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    for (int c = 5; c <= 15; ++c) expected[c][10] = true;
    EXPECT_TRUE(WaitForGrid([&](const GridDots& d) { return d == expected; }, kWaitMs))
        << "left drag";

    // A right drag clears column 20 from row 3 to row 8.
    ASSERT_TRUE(Xdotool(
        QStringList{QStringLiteral("mousemove")} + cell(20, 3) +
        QStringList{QStringLiteral("mousedown"), QStringLiteral("3"), QStringLiteral("mousemove")} +
        cell(20, 8) + QStringList{QStringLiteral("mouseup"), QStringLiteral("3")}));
    for (int r = 3; r <= 8; ++r) expected[20][r] = false;
    EXPECT_TRUE(WaitForGrid([&](const GridDots& d) { return d == expected; }, kWaitMs))
        << "right drag";

    // Ctrl+S writes both screens with the new dots of screen 1.
    ASSERT_TRUE(
        Xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--pid"),
                 QString::number(editor.Pid()), QStringLiteral("--name"),
                 QStringLiteral("Frame Loom 32"), QStringLiteral("windowfocus"),
                 QStringLiteral("--sync"), QStringLiteral("key"), QStringLiteral("ctrl+s")}));
    std::vector<AniScreen> saved = screens;
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 32; ++r)
            if (expected[c][r])
                saved[0][c] |= 0x80000000u >> r;
            else
                saved[0][c] &= ~(0x80000000u >> r);
    const std::vector<uint8_t> want = EncodeAniScreens(saved);
    const QByteArray wantBytes(reinterpret_cast<const char*>(want.data()),
                               static_cast<qsizetype>(want.size()));
    const QByteArray got = WaitForFileBytes(file, wantBytes, kWaitMs);
    EXPECT_EQ(got.toHex().toStdString(), wantBytes.toHex().toStdString());
}

// Keys to the editor's main window, as a user types them there. (--all: the
// window of that process with that title, not any window with either.)
bool KeysTo(qint64 pid, const QString& keys) {
    return Xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--all"),
                    QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
                    QStringLiteral("--name"), QStringLiteral("Frame Loom 32"),
                    QStringLiteral("windowfocus"), QStringLiteral("--sync"), QStringLiteral("key"),
                    keys});
}

QByteArray Bytes(const std::vector<AniScreen>& screens) {
    const std::vector<uint8_t> b = EncodeAniScreens(screens);
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

TEST(EditorE2e, AScreenCopiedInOneEditorPastesDotForDotInAnother) {
    if (E2eDisplay().isEmpty()) GTEST_SKIP() << "needs GLINT_E2E_DISPLAY";
    Workspace ws;
    AniScreen picture{};
    for (int c = 0; c < 48; ++c) picture[c] = (0x9E3779B9u * uint32_t(c + 1)) & 0x5A5AF00Fu;
    ws.WriteFile(QStringLiteral("from.ani"), Bytes({picture, AniScreen{}}));
    ws.WriteFile(QStringLiteral("to.ani"), Bytes({AniScreen{}, AniScreen{}}));

    ProgramProcess from(ws, QStringLiteral("editor/reelcraft"));
    ASSERT_TRUE(from.Start({QStringLiteral("from.ani")}));
    ASSERT_TRUE(WaitForGrid([&](const GridDots& d) { return d == DotsOf(picture); }, kStartMs))
        << "the first editor never showed its screen";
    ASSERT_TRUE(KeysTo(from.Pid(), QStringLiteral("ctrl+c")));

    // The X server's clipboard now holds the screen, as our type and as a PNG.
    // (Events processed meanwhile, so that Qt hears of the new owner.)
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString ours = QStringLiteral("application/x-reelcraft-screen");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return clipboard->mimeData() && clipboard->mimeData()->hasFormat(ours); }, kWaitMs))
        << "nothing of ours reached the clipboard";
    const QImage png = qvariant_cast<QImage>(clipboard->mimeData()->imageData());
    ASSERT_EQ(png.size(), QSize(48, 32));
    GridDots fromPng{};
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 32; ++r) fromPng[c][r] = (png.pixel(c, r) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_EQ(fromPng, DotsOf(picture));

    // The second editor opens over the first, pastes into its screen 1 and saves.
    ProgramProcess to(ws, QStringLiteral("editor/reelcraft"));
    ASSERT_TRUE(to.Start({QStringLiteral("to.ani")}));
    ASSERT_TRUE(WaitForGrid([](const GridDots& d) { return d == GridDots{}; }, kStartMs))
        << "the second editor never showed its blank screen";
    ASSERT_TRUE(KeysTo(to.Pid(), QStringLiteral("ctrl+v")));
    ASSERT_TRUE(WaitForGrid([&](const GridDots& d) { return d == DotsOf(picture); }, kWaitMs))
        << "the paste never showed";
    ASSERT_TRUE(KeysTo(to.Pid(), QStringLiteral("ctrl+s")));
    const QByteArray want = Bytes({picture, AniScreen{}});
    const QByteArray got = WaitForFileBytes(ws.Dir() + QStringLiteral("/to.ani"), want, kWaitMs);
    EXPECT_EQ(got.toHex().toStdString(), want.toHex().toStdString());
}

}  // namespace
}  // namespace glint::e2e
