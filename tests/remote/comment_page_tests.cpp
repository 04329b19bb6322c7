// SPDX-License-Identifier: MIT
// The standard page: what "送信" sends, the wait for the reply, "開く".
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "remote_page.h"
#include "remote_test_support.h"

using namespace glint;
using namespace glint::test;

namespace {

// Drives the comment page by clicking its controls against a loopback board, and checks the frames
// that arrive, the status line and the messages the scripted host records. SetUp leaves the page
// connected, so a test can send at once. A send makes the page wait until the board replies, the
// connection closes, or the user disconnects or changes tab. Frames pass through the event loop
// and are awaited with WaitFor, while refusals are checked straight after the click.
class CommentPageTest : public RemoteSheetTest {
protected:
    void SetUp() override {
        PointAtBoard();
        MakeSheet();
        ConnectPage();
    }
    QPlainTextEdit* Text(int id) { return Control<QPlainTextEdit>(id); }
    // The wait shows in three places that must change together. The false case fits the end by a
    // reply, not by a closed connection, which leaves the send button disabled.
    void ExpectWaiting(bool waiting) {
        EXPECT_EQ(PageWaiting(), waiting);
        EXPECT_EQ(Button(1001)->isEnabled(), !waiting);
        EXPECT_EQ(Status(),
                  waiting ? U("送信データ表示中です。他のページへ移らないで下さい。") : U(""));
    }
};

TEST_F(CommentPageTest, SendsTheCommentAndWaitsForTheReply) {
    Text(1010)->setPlainText(U("テスト\n2行目"));
    Click(1001);
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 1; }));
    EXPECT_EQ(board.Frames()[0], "_comment" + Sjis(U("テスト\r\n2行目")));
    ExpectWaiting(true);
    // While waiting, clicks on the sheet go nowhere: no second command.
    QTest::mouseClick(Button(1001), Qt::LeftButton);
    board.Reply("ok");
    ASSERT_TRUE(WaitFor([&] { return !PageWaiting(); }));
    ExpectWaiting(false);
    EXPECT_EQ(board.Frames().size(), 1u);
}

TEST_F(CommentPageTest, SplitModeSendsTheHeadlineCutAndPaddedToSixBytes) {
    Click(1015);
    EXPECT_FALSE(Text(1010)->isVisible());
    EXPECT_TRUE(Text(1011)->isVisible());
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"AB", "AB    "}, {"ABCDEFGH", "ABCDEF"}};
    for (const auto& c : cases) {
        Edit(1009)->setText(c.typed);
        Text(1011)->setPlainText("lower");
        const size_t before = board.Frames().size();
        Click(1001);
        ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == before + 1; }));
        // For AB the frame is comspl_mAB, four spaces, then lower. The headline takes six bytes
        // whatever was typed, so the lower text starts at byte 14.
        EXPECT_EQ(board.Frames().back(), std::string("comspl_m") + c.shown + "lower");
        EXPECT_EQ(Edit(1009)->text(), c.shown);
        // Without this reply the send button stays disabled and the next round's click would send
        // nothing.
        board.Reply("ok");
        ASSERT_TRUE(WaitFor([&] { return !PageWaiting(); }));
    }
    // The comment typed in standard mode is still there.
    Click(1014);
    EXPECT_TRUE(Text(1010)->isVisible());
}

TEST_F(CommentPageTest, TheWaitEndsWhenTheConnectionClosesBeforeTheReply) {
    Click(1001);
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 1; }));
    EXPECT_EQ(board.Frames()[0], "_comment");
    ASSERT_TRUE(PageWaiting());
    board.CloseNewest();
    ASSERT_TRUE(WaitFor([&] { return !PageWaiting(); }));
    EXPECT_EQ(Status(), "");
    // Unlike after a reply, sending is now off and button 1000 is on, since there is no connection
    // left.
    EXPECT_FALSE(Button(1001)->isEnabled());
    EXPECT_TRUE(Button(1000)->isEnabled());
}

TEST_F(CommentPageTest, DisconnectAndThePageTabsStayUsableWhileAReplyIsAwaited) {
    Click(1001);
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 1; }));
    ASSERT_TRUE(PageWaiting());
    Click(1008);  // the mouse reaches "切断", which ends the wait
    EXPECT_FALSE(PageWaiting());
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(Button(1000)->isEnabled());
    EXPECT_FALSE(sheet->Shared().connected);

    // Frames() looks at the newest connection, so the count starts from zero again here.
    ConnectPage();
    Click(1001);
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 1; }));
    ASSERT_TRUE(PageWaiting());
    QTabBar* tabs = sheet->Tabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(sheet->Tabs()->currentIndex(), 1);
    // The comment page is asked directly, since the current page is now another one. Leaving it
    // ends its wait but, unlike 切断, keeps the connection.
    EXPECT_FALSE(static_cast<RemotePage*>(sheet->Tabs()->widget(0))->Waiting());
    EXPECT_FALSE(PageWaiting());
    EXPECT_TRUE(sheet->Shared().connected);
}

TEST_F(CommentPageTest, TextsWithCharactersCp932CannotHoldAreRefusedAndKept) {
    // The first two rows fail in the text and the third in the headline, so both fields are
    // covered. The first row has two emoji, and the message must name the earlier one.
    const struct {
        bool split;
        const char* headline;
        const char* text;
        const char* named;  // the first character cp932 lacks, and its code
        const char* code;
    } cases[] = {
        {false, "", "笑顔😀と🎉", "😀", "U+1F600"},
        {true, "見出し", "한국어", "한", "U+D55C"},
        {true, "5€", "lower", "€", "U+20AC"},
    };
    for (const auto& c : cases) {
        Click(c.split ? 1015 : 1014);
        Edit(1009)->setText(U(c.headline));
        Text(c.split ? 1011 : 1010)->setPlainText(U(c.text));
        const size_t before = host.messages.size();
        Click(1001);
        ASSERT_EQ(host.messages.size(), before + 1) << c.text;
        EXPECT_EQ(host.messages.back().caption, U("送信"));
        // Only the start is compared, such as 「😀」(U+1F600). That character takes two QString
        // units, so the surrogate pair has to be joined to show and number it.
        EXPECT_TRUE(
            host.messages.back().text.startsWith(U("「") + U(c.named) + U("」(") + c.code + ")"))
            << host.messages.back().text.toStdString();
        EXPECT_FALSE(PageWaiting());
        EXPECT_TRUE(Button(1001)->isEnabled());
        // Nothing typed is lost, and the headline is not cut.
        EXPECT_EQ(Text(c.split ? 1011 : 1010)->toPlainText(), U(c.text));
        EXPECT_EQ(Edit(1009)->text(), U(c.headline));
    }
    // cp932's own extras (NEC row 13, the wave dash of Windows) still go.
    Click(1014);
    Text(1010)->setPlainText(U("①～"));
    Click(1001);
    // Being the first frame on this connection, it also shows that none of the refused texts was
    // sent.
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 1; }));
    EXPECT_EQ(board.Frames()[0], "_comment\x87\x40\x81\x60");
    // The IBM extension rows (髙, 﨑, ⅰ) go as the NEC-selected codes the board draws.
    board.Reply("ok");
    ASSERT_TRUE(WaitFor([&] { return !PageWaiting(); }));
    Text(1010)->setPlainText(U("髙﨑ⅰ"));
    Click(1001);
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 2; }));
    EXPECT_EQ(board.Frames()[1], "_comment\xEE\xE0\xED\x95\xEE\xEF");
    EXPECT_EQ(host.messages.size(), 3u);
}

TEST_F(CommentPageTest, ATextLongerThanAFrameIsRefusedWithAMessage) {
    // The command takes 8 bytes, so 1015 characters make a frame of 1023 bytes, the longest
    // allowed; one more is refused.
    Text(1010)->setPlainText(QString(1016, 'a'));
    Click(1001);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.contains("1015"));
    EXPECT_FALSE(PageWaiting());
    Text(1010)->setPlainText(QString(1015, 'a'));
    Click(1001);
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 1; }));
    EXPECT_EQ(board.Frames()[0].size(), 1023u);
}

TEST_F(CommentPageTest, OpenLoadsUpTo2000BytesIntoTheModesText) {
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray sjis("\x83\x65\x83\x58\x83\x67\r\n", 8);  // "テスト" CR LF
    // 8 + 1992 = 2000 bytes, the largest size accepted. The limit counts bytes in the file, not
    // the 1996 characters shown.
    host.openPath = write("exact.txt", sjis + QByteArray(1992, 'x'));
    Click(1005);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Text(1010)->toPlainText(), U("テスト\n") + QString(1992, 'x'));

    host.openPath = write("over.txt", QByteArray(2001, 'y'));
    Click(1005);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, U("開く"));
    EXPECT_EQ(host.messages[0].text, U("ファイルが大きすぎます。"));
    EXPECT_TRUE(Text(1010)->toPlainText().startsWith(U("テスト")));

    Click(1015);
    host.openPath = write("lower.txt", "abc");
    Click(1005);
    EXPECT_EQ(Text(1011)->toPlainText(), "abc");
    EXPECT_TRUE(Text(1010)->toPlainText().startsWith(U("テスト")));
}

TEST_F(CommentPageTest, OpenReadsUtf8AsTheSignboardDoes) {
    QTemporaryDir dir;
    QFile f(dir.filePath("utf8.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xF0\x9F\x98\x80\r\n");  // テスト and an emoji
    // f lives until the test ends, so it must be closed by hand for the page to find the bytes in
    // the file.
    f.close();
    host.openPath = f.fileName();
    Click(1005);
    // Opening is more lenient than sending: the emoji, four bytes in the file, becomes one
    // question mark and the message names it, but the rest of the text is loaded.
    EXPECT_EQ(Text(1010)->toPlainText(), U("テスト?\n"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, f.fileName() + U("の文字 \U0001F600 を表示できません。"));
}

}  // namespace
