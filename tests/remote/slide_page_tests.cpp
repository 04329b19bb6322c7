// SPDX-License-Identifier: MIT
// The slide page: registering, emptying, loading at start and sending slots.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "bmp48.h"
#include "bmp_layouts.h"
#include "page_slide.h"
#include "protocol.h"
#include "remote_test_support.h"

using namespace glint;
using namespace glint::test;

namespace {

// Drives the slide page's grid of slots with mouse events and checks the slots' pictures, the
// painted pixels, the file names in the profile store and the frames the board gets. A right click
// registers a bitmap file in a slot, with Shift it empties the slot, and a left click sends it.
// The store holds the path of a bitmap, not its dots, and the file is read again when the page is
// made, so a test seeds the store before OpenSlidePage.
class SlidePageTest : public RemoteSheetTest {
protected:
    // f is closed as it goes out of scope, which flushes the bytes, so the page can read the file
    // once the path is returned.
    QString WriteFile(const QString& name, const std::string& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
        return f.fileName();
    }
    CPage_slide* Slide() { return static_cast<CPage_slide*>(Page()); }
    QWidget* Grid() {
        for (QWidget* w : Page()->findChildren<QWidget*>())
            if (w->accessibleName() == U("スライド")) return w;
        return nullptr;
    }
    // The middle of a slot's picture, in page pixels.
    static QPoint SlotCentre(int slot) {
        // Five slots make a row, so slot 7 is column 2 of row 1, both counted from 0; 24 and 16
        // are half of the 48 x 32 picture.
        return {kSlideLeft + kSlidePitchX * (slot % 5) + 24,
                kSlideTop + kSlidePitchY * (slot / 5) + 16};
    }
    void ClickSlot(int slot, Qt::MouseButton button, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(Grid(), button, mods, SlotCentre(slot));
    }
    void MoveMouse(QPoint pos) {
        // Sent straight to the grid instead of moving the pointer, so the hover state is already
        // updated when this returns.
        QMouseEvent move(QEvent::MouseMove, pos, Grid()->mapToGlobal(pos), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Grid(), &move);
    }
    void OpenSlidePage() {
        MakeSheet();
        ShowPage(2);
    }

    QTemporaryDir dir;
};

// Lights a falling diagonal and the whole bottom row. Bit 31 is the top dot, so column 0 is
// 0x80000001, column 31 has its bottom dot alone, and column 32 starts again at the top. The
// picture changes when flipped or mirrored, so a reader that turns it round is caught.
ScreenWords Pattern() {
    ScreenWords s{};
    for (size_t c = 0; c < kScreenColumns; ++c) s[c] = (0x80000000u >> (c % 32)) | 1u;
    return s;
}

TEST_F(SlidePageTest, RegisteringALoadedBitmapStoresItsNameAndShowsItsDots) {
    OpenSlidePage();
    host.openPath = WriteFile("pattern.bmp", EncodeBmp48(Pattern()));
    // With no scripted answer FakeHost says yes, so this one click registers the file.
    ClickSlot(7, Qt::RightButton);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].caption, U("ＢＭＰ"));
    EXPECT_EQ(host.questions[0].text, U("登録しますか？"));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Slide()->Slots().Picture(7), Pattern());
    EXPECT_EQ(store.GetString("Data", "SlideBmpName7", ""), host.openPath.toStdString());

    // Painted one pixel per dot: black where lit, white elsewhere.
    Page()->resize(Page()->size());
    const QImage shot = Grid()->grab().toImage();
    const QPoint origin(kSlideLeft + kSlidePitchX * 2, kSlideTop + kSlidePitchY * 1);
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 32; ++y) {
            const bool lit = (Pattern()[size_t(x)] >> (31 - y)) & 1u;
            ASSERT_EQ(shot.pixel(origin + QPoint(x, y)) & 0xFFFFFF, lit ? 0x000000u : 0xFFFFFFu)
                << x << "," << y;
        }
}

TEST_F(SlidePageTest, AnIndependentWritersBitmapLightsItsBlackPixels) {
    OpenSlidePage();
    host.openPath = QString::fromUtf8(GLINT_REMOTE_FIXTURES "/imagemagick_48x32.bmp");
    ClickSlot(0, Qt::RightButton);
    // The streamed text is evaluated only if the check fails, when there is a message to index.
    ASSERT_TRUE(host.messages.empty()) << host.messages[0].text.toStdString();
    // Qt's own reader says which pixels are black.
    const QImage image(host.openPath);
    ASSERT_EQ(image.size(), QSize(48, 32));
    int black = 0;
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 32; ++y) {
            const bool isBlack = qGray(image.pixel(x, y)) < 128;
            black += isBlack;
            EXPECT_EQ(((Slide()->Slots().Picture(0)[size_t(x)] >> (31 - y)) & 1u) != 0, isBlack)
                << x << "," << y;
        }
    // A blank image would match an empty slot dot for dot, so the loop proves little unless enough
    // black was seen.
    EXPECT_GT(black, 18);
}

TEST_F(SlidePageTest, WrongSizedBitmapsAreRefusedAndTheSlotKeepsWhatItHad) {
    OpenSlidePage();
    host.openPath = WriteFile("good.bmp", EncodeBmp48(Pattern()));
    ClickSlot(3, Qt::RightButton);
    ASSERT_TRUE(host.messages.empty());
    QImage square(32, 32, QImage::Format_Mono);
    square.fill(0);
    host.openPath = dir.filePath("square.bmp");
    ASSERT_TRUE(square.save(host.openPath, "BMP"));
    ClickSlot(3, Qt::RightButton);
    // This has the 318 bytes of a proper file, so it has to be refused by its contents, not its
    // length.
    host.openPath = WriteFile("notes.bmp", std::string(318, 'B'));  // no bitmap at all
    ClickSlot(3, Qt::RightButton);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].caption, U("ＢＭＰ"));
    EXPECT_EQ(host.messages[0].text, U("サイズが合いません。"));
    EXPECT_EQ(host.messages[1].text, host.openPath + U(" はビットマップ ファイルではありません。"));
    EXPECT_EQ(Slide()->Slots().Picture(3), Pattern());
    EXPECT_EQ(store.GetString("Data", "SlideBmpName3", ""), dir.filePath("good.bmp").toStdString());
}

// Other programs' 48 x 32 bitmaps, in whatever layout they write, light their
// dark pixels; a top-down file is not turned upside down.
TEST_F(SlidePageTest, BitmapsInOtherLayoutsLightTheirInkTheRightWayUp) {
    OpenSlidePage();
    const struct {
        const char* name;
        std::string bytes;
    } layouts[] = {
        {"v3_24bit.bmp",
         glint::testing::ReadBmpFile(glint::testing::kBmpLayoutData / "v3_24bit.bmp")},
        {"v5_8bit.bmp",
         glint::testing::ReadBmpFile(glint::testing::kBmpLayoutData / "v5_8bit.bmp")},
        {"v4_1bit.bmp",
         glint::testing::ReadBmpFile(glint::testing::kBmpLayoutData / "v4_1bit.bmp")},
        {"top_down_1bit.bmp", glint::testing::TopDown(glint::testing::ReadBmpFile(
                                  glint::testing::kBmpLayoutData / "v3_1bit.bmp"))},
        {"top_down_24bit.bmp", glint::testing::TopDown(glint::testing::ReadBmpFile(
                                   glint::testing::kBmpLayoutData / "v3_24bit.bmp"))},
    };
    int slot = 0;
    for (const auto& layout : layouts) {
        ASSERT_FALSE(layout.bytes.empty()) << layout.name;
        host.openPath = WriteFile(layout.name, layout.bytes);
        // Each layout gets its own slot, so a picture left by an earlier one cannot make the check
        // pass.
        ClickSlot(slot, Qt::RightButton);
        EXPECT_TRUE(host.messages.empty()) << layout.name;
        host.messages.clear();
        EXPECT_EQ(Slide()->Slots().Picture(slot), glint::testing::LayoutPicture()) << layout.name;
        ++slot;
    }
}

TEST_F(SlidePageTest, ShiftRightClickEmptiesASlotForGood) {
    store.Seed("Data", "SlideBmpName4", WriteFile("p.bmp", EncodeBmp48(Pattern())).toStdString());
    OpenSlidePage();
    ASSERT_EQ(Slide()->Slots().Picture(4), Pattern());
    // The first question gets a no and the slot stays; the second finds the queue empty, which
    // FakeHost answers with yes.
    host.answers = {false};
    ClickSlot(4, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(Slide()->Slots().Picture(4), Pattern());
    ClickSlot(4, Qt::RightButton, Qt::ShiftModifier);
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[1].text, U("削除しますか？"));
    EXPECT_EQ(Slide()->Slots().Picture(4), ScreenWords{});
    // The default x tells a key stored as empty from a missing one. With the name emptied, the
    // next start has no file to load here.
    EXPECT_EQ(store.GetString("Data", "SlideBmpName4", "x"), "");
}

TEST_F(SlidePageTest, StoredFilesLoadAtStartAndBadOnesAreNamedAndForgotten) {
    const QString good = WriteFile("good.bmp", EncodeBmp48(Pattern()));
    const QString gone = dir.filePath("gone.bmp");
    // Cut from 318 to 300 bytes, it still begins like a good bitmap, and is reported with the same
    // words as the 32 x 32 file.
    const QString shortFile = WriteFile("short.bmp", EncodeBmp48(Pattern()).substr(0, 300));
    const QString square = dir.filePath("square.bmp");
    QImage squareImage(32, 32, QImage::Format_Mono);
    squareImage.fill(1);
    ASSERT_TRUE(squareImage.save(square, "BMP"));
    store.Seed("Data", "SlideBmpName0", good.toStdString());
    store.Seed("Data", "SlideBmpName1", gone.toStdString());
    store.Seed("Data", "SlideBmpName2", shortFile.toStdString());
    store.Seed("Data", "SlideBmpName3", square.toStdString());
    OpenSlidePage();
    EXPECT_EQ(Slide()->Slots().Picture(0), Pattern());
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(Slide()->Slots().Picture(slot), ScreenWords{});
    // Messages come in slot order: slot 1 is the missing file, 2 and 3 the wrong sizes, and the
    // good slot 0 adds none.
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[0].text, gone + U("がありません。"));
    EXPECT_EQ(host.messages[0].caption, U("ＢＭＰ"));
    // Two slots of the wrong size: each message says which file it is.
    EXPECT_EQ(host.messages[1].text, shortFile + U("\nサイズが合いません。"));
    EXPECT_EQ(host.messages[2].text, square + U("\nサイズが合いません。"));
    EXPECT_EQ(host.messages[2].caption, U("ＢＭＰ"));
    EXPECT_EQ(store.GetString("Data", "SlideBmpName0", ""), good.toStdString());
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(store.GetString("Data", "SlideBmpName" + std::to_string(slot), "x"), "");
}

TEST_F(SlidePageTest, LeftClickSendsTheSlotOrSaysWhyNot) {
    ScreenWords corner{};
    corner[0] = 0x80000000u;
    store.Seed("Data", "SlideBmpName0", WriteFile("c.bmp", EncodeBmp48(corner)).toStdString());
    PointAtBoard();
    OpenSlidePage();
    ClickSlot(0, Qt::LeftButton);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, U("　未接続　　　　　　　"));

    ConnectPage();
    // Control 1018 turns the clock on here and off again below; while it is on, a slide is refused
    // with a message.
    Click(1018);
    ClickSlot(0, Qt::LeftButton);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].text, U("時計表示中　　　　　　"));
    Click(1018);

    ClickSlot(0, Qt::LeftButton);
    // The slide is the third frame because the two clicks on 1018 sent one each.
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 3; }));
    // 48 columns of 32 dots are 1536 bits, or 384 hex digits. The lit corner is bit 31 of column
    // 0, so its word 80000000 comes first and the other digits are 0.
    EXPECT_EQ(board.Frames()[2], "___slide8" + std::string(383, '0'));
    EXPECT_TRUE(PageWaiting());
    EXPECT_EQ(Status(), U("ＢＭＰデータ表示中です。他のページへ移らないで下さい。"));
    ClickSlot(1, Qt::LeftButton);  // held back while waiting
    board.Reply("ok");
    ASSERT_TRUE(WaitFor([&] { return !PageWaiting(); }));
    EXPECT_EQ(Status(), "");
    ClickSlot(1, Qt::LeftButton);  // an empty slot blanks the board
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 4; }));
    EXPECT_EQ(board.Frames()[3], "___slide" + std::string(384, '0'));
    board.CloseNewest();
    ASSERT_TRUE(WaitFor([&] { return !PageWaiting(); }));
}

TEST_F(SlidePageTest, TheHoveredSlotIsDrawnInBlue) {
    store.Seed("Data", "SlideBmpName0", WriteFile("p.bmp", EncodeBmp48(Pattern())).toStdString());
    store.Seed("Data", "SlideBmpName1", WriteFile("q.bmp", EncodeBmp48(Pattern())).toStdString());
    OpenSlidePage();
    const QPoint dot0(kSlideLeft, kSlideTop);  // lit in Pattern()
    // The same dot one slot to the right, with the same picture, so the two can differ only by the
    // hover.
    const QPoint dot1 = dot0 + QPoint(kSlidePitchX, 0);
    MoveMouse(SlotCentre(0));
    ASSERT_TRUE(Slide()->Hover().Hit());
    EXPECT_EQ(Slide()->Hover().Slot(), 0);
    QImage shot = Grid()->grab().toImage();
    EXPECT_EQ(shot.pixel(dot0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(shot.pixel(dot1) & 0xFFFFFF, 0x000000u);
    // A point in the margin hits no slot, and the slot just left must go back to black.
    MoveMouse(QPoint(5, 5));
    EXPECT_FALSE(Slide()->Hover().Hit());
    shot = Grid()->grab().toImage();
    EXPECT_EQ(shot.pixel(dot0) & 0xFFFFFF, 0x000000u);
}

}  // namespace
