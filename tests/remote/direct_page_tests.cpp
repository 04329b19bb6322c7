// SPDX-License-Identifier: MIT
// The direct page: lines finished with Enter go out one by one, each after
// the previous "ok"; "セーブ" and "クリア".
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "page_direct.h"
#include "remote_test_support.h"

using namespace glint;
using namespace glint::test;

namespace {

// Drives the direct page of a whole sheet through its own widgets, against a loopback board that
// records frames and answers when told to. A line runs from the input to the list on Enter, then
// to the board as a frame; the next one goes out once "ok" has come back. SetUp leaves every test
// on a connected page with no line sent. Frames and replies cross real sockets, so a test has to
// wait for one before checking what follows from it. Message boxes and the save dialog are played
// by the scripted host.
class DirectPageTest : public RemoteSheetTest {
protected:
    // The order matters: the address and port have to be in the store before the sheet is made,
    // and ConnectPage clicks a button of whichever page is current.
    void SetUp() override {
        PointAtBoard();
        MakeSheet();
        ShowPage(1);
        ConnectPage();
    }
    QPlainTextEdit* Input(int id = 1003) { return Control<QPlainTextEdit>(id); }
    QListWidget* List(int id = 1007) { return Control<QListWidget>(id); }
    void TypeLine(const char* text, int input = 1003) {
        QTest::keyClicks(Input(input), text);
        QTest::keyClick(Input(input), Qt::Key_Return);
    }
    QStringList Items(int id = 1007) {
        QStringList items;
        for (int i = 0; i < List(id)->count(); ++i) items << List(id)->item(i)->text();
        return items;
    }
    // Clicks "セーブ" into a file of the test's own; what the file holds.
    QByteArray SaveList() {
        // The scripted host hands this path back when the page asks where to save. An unopenable
        // file yields "(not written)", which can't be mistaken for an empty list.
        host.savePath = dir.filePath("lines.txt");
        Click(1009);
        QFile saved(host.savePath);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray("(not written)");
    }
    // Checks for exactly n frames, not just n or more. The count is that of the newest connection,
    // so it starts again at zero after a reconnect.
    void WaitFrames(size_t n) {
        ASSERT_TRUE(WaitFor([&] { return board.Frames().size() >= n; })) << n;
        // Nothing more arrives without a reply.
        QTest::qWait(50);
        EXPECT_EQ(board.Frames().size(), n);
    }

    QTemporaryDir dir;
};

TEST_F(DirectPageTest, EnterCommitsTheLineAndSendsIt) {
    TypeLine("abc");
    WaitFrames(1);
    EXPECT_EQ(board.Frames()[0], "_commentabc");
    EXPECT_EQ(Items(), QStringList{"abc"});
    EXPECT_EQ(Input()->toPlainText(), "");
    EXPECT_EQ(Status(), U("ダイレクトデータ表示中です。他のページへ移らないで下さい。"));
    // Saving (1009) and clearing (1010) are locked while a line waits for its reply.
    EXPECT_FALSE(Button(1009)->isEnabled());
    EXPECT_FALSE(Button(1010)->isEnabled());
    board.Reply("ok");
    ASSERT_TRUE(WaitFor([&] { return Button(1009)->isEnabled(); }));
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(PageWaiting());

    QTest::keyClick(Input(), Qt::Key_Return);  // Enter on an empty input: the bare tag
    WaitFrames(2);
    EXPECT_EQ(board.Frames()[1], "_comment");
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Items(), (QStringList{"abc", ""}));
}

TEST_F(DirectPageTest, LinesFinishedQuicklyGoOneByOneAndTheSelectionFollows) {
    TypeLine("one");
    TypeLine("two");
    TypeLine("three");
    // Lines are listed as soon as they are finished, although two of the three have not been sent
    // yet.
    EXPECT_EQ(Items(), (QStringList{"one", "two", "three"}));
    WaitFrames(1);
    // The selected row is that of the line on its way, not of the newest line.
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_TRUE(PageWaiting());
    board.Reply("ok");
    WaitFrames(2);
    EXPECT_EQ(board.Frames()[1], "_commenttwo");
    EXPECT_EQ(List()->currentRow(), 1);
    board.Reply("not ok");  // only "ok" lets the next line go
    // The same count as before, so the 50 ms of quiet in WaitFrames is the real check here.
    WaitFrames(2);
    board.Reply("ok");
    WaitFrames(3);
    EXPECT_EQ(board.Frames()[2], "_commentthree");
    EXPECT_EQ(List()->currentRow(), 2);
    EXPECT_TRUE(PageWaiting());
    board.Reply("ok");
    ASSERT_TRUE(WaitFor([&] { return !PageWaiting(); }));
    EXPECT_TRUE(Button(1010)->isEnabled());
}

TEST_F(DirectPageTest, SplitLinesCarryTheHeadlineAndFixedDisplayCutsThem) {
    Click(1013);
    EXPECT_TRUE(Button(1016)->isVisible());
    EXPECT_FALSE(Input(1003)->isVisible());
    Edit(1014)->setText("AB");
    TypeLine("lower", 1005);
    WaitFrames(1);
    // The headline is filled up to six characters before the line is added: "AB" becomes "AB" and
    // four spaces.
    EXPECT_EQ(board.Frames()[0], "comspl_mAB    lower");
    EXPECT_EQ(Edit(1014)->text(), "AB    ");
    board.Reply("ok");
    ASSERT_TRUE(WaitFor([&] { return !PageWaiting(); }));
    Click(1016);
    TypeLine("ABCDEFGH", 1005);
    WaitFrames(2);
    // Fixed display changes the tag's last letter and cuts the line to six characters, so
    // "ABCDEFGH" goes out, and is listed, as "ABCDEF".
    EXPECT_EQ(board.Frames()[1], "comspl_sAB    ABCDEF");
    EXPECT_EQ(Items(1011), (QStringList{"lower", "ABCDEF"}));
    EXPECT_TRUE(Items(1007).isEmpty());
}

TEST_F(DirectPageTest, LinesNotYetSentSurviveALostConnectionAndGoAfterReconnecting) {
    TypeLine("a");
    TypeLine("b");
    TypeLine("c");
    WaitFrames(1);
    // "a" is on its way and unanswered at this point. It counts as sent, so "b" is the first line
    // to go later.
    board.CloseNewest();
    ASSERT_TRUE(WaitFor([&] { return Button(1000)->isEnabled(); }));
    EXPECT_FALSE(PageWaiting());
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(Button(1010)->isEnabled());
    EXPECT_EQ(Items(), (QStringList{"a", "b", "c"}));

    ConnectPage();
    // Frames() now means the new connection, hence one frame and not two. Nobody presses Enter
    // again: connecting is enough to restart the sender.
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 1; }));
    EXPECT_EQ(board.Frames()[0], "_commentb");
    board.Reply("ok");
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 2; }));
    EXPECT_EQ(board.Frames()[1], "_commentc");
}

TEST_F(DirectPageTest, APageSwitchReleasesTheSenderForTheNextLine) {
    TypeLine("first");
    TypeLine("second");
    WaitFrames(1);
    // Three connections are expected below: the one from SetUp and one for each of these two
    // switches.
    ShowPage(0);
    ShowPage(1);
    // The reply of "first" was lost with the old connection; "second" goes now.
    ASSERT_TRUE(
        WaitFor([&] { return board.Connections().size() == 3 && board.Frames().size() == 1; }));
    EXPECT_EQ(board.Frames()[0], "_commentsecond");
}

TEST_F(DirectPageTest, ALineLongerThanAFrameStaysInTheInputWithAMessage) {
    // One character more than the 1015 the message names. With the eight characters of "_comment",
    // a line of 1015 makes a payload of 1023.
    Input()->setPlainText(QString(1016, 'a'));
    // setPlainText leaves the cursor at the start, where Return would put the line break in front
    // of the text.
    QTest::keyClick(Input(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Input(), Qt::Key_Return);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.contains("1015"));
    EXPECT_TRUE(Items().isEmpty());
    EXPECT_EQ(Input()->toPlainText(), QString(1016, 'a') + "\n");
    EXPECT_FALSE(PageWaiting());
    QTest::qWait(50);
    EXPECT_TRUE(board.Frames().empty());
}

TEST_F(DirectPageTest, LinesWithCharactersCp932CannotHoldAreRefusedAndNeverListedOrSaved) {
    TypeLine("fine");
    WaitFrames(1);
    board.Reply("ok");
    ASSERT_TRUE(WaitFor([&] { return Button(1009)->isEnabled(); }));

    Input()->insertPlainText(U("a😀b"));
    QTest::keyClick(Input(), Qt::Key_Return);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, U("送信"));
    // The emoji takes two UTF-16 units in a QString, yet the message has to show it as one
    // character with its full code point.
    EXPECT_TRUE(host.messages[0].text.startsWith(U("「😀」(U+1F600)")));
    EXPECT_EQ(Input()->toPlainText(), U("a😀b\n"));
    EXPECT_EQ(Items(), QStringList{"fine"});
    EXPECT_FALSE(PageWaiting());

    // A split line under a headline the board cannot take waits in its input too.
    Click(1013);
    Edit(1014)->setText(U("5€"));
    TypeLine("lower", 1005);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_TRUE(host.messages[1].text.startsWith(U("「€」(U+20AC)")));
    EXPECT_EQ(Input(1005)->toPlainText(), "lower\n");
    EXPECT_TRUE(Items(1011).isEmpty());
    QTest::qWait(50);
    EXPECT_EQ(board.Frames().size(), 1u);

    // "セーブ" writes the list, which never held a "?" for the refused text.
    Click(1012);
    // SaveList writes the list of the current mode, so the page has to be back in standard mode by
    // now.
    EXPECT_EQ(SaveList(), QByteArray("fine\r\n"));
}

TEST_F(DirectPageTest, AHeadlineChangedWhileLinesWaitHoldsThemUntilItIsMended) {
    Click(1013);
    Edit(1014)->setText("AB");
    TypeLine("one", 1005);
    TypeLine("two", 1005);
    WaitFrames(1);
    EXPECT_EQ(board.Frames()[0], "comspl_mAB    one");
    Edit(1014)->setFocus();
    // Moves to the end without selecting, so that the next character is appended and does not
    // replace the headline.
    Edit(1014)->end(false);
    QTest::sendKeyEvent(QTest::Click, Edit(1014), Qt::Key_unknown, U("한"), Qt::NoModifier);
    board.Reply("ok");
    // The "ok" frees "two", whose frame is built with the headline as it stands now, not as it
    // stood when the line was finished.
    ASSERT_TRUE(WaitFor([&] { return !host.messages.empty(); }));
    EXPECT_TRUE(host.messages[0].text.startsWith(U("「한」(U+D55C)")));
    EXPECT_FALSE(PageWaiting());
    EXPECT_TRUE(Button(1009)->isEnabled());
    WaitFrames(1);
    // Taking the bad character out is enough to send "two"; neither Enter nor another reply is
    // needed.
    QTest::keyClick(Edit(1014), Qt::Key_Backspace);
    WaitFrames(2);
    EXPECT_EQ(board.Frames()[1], "comspl_mAB    two");
    EXPECT_EQ(Items(1011), (QStringList{"one", "two"}));
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(DirectPageTest, SaveWritesCrLfLinesAndSaysWhenItCannot) {
    TypeLine("a");
    board.Reply("ok");
    // Both conditions count: the frame shows that the board got the line, the button that the
    // reply got back to the page.
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 1 && Button(1009)->isEnabled(); }));
    TypeLine("b");
    WaitFrames(2);
    board.Reply("ok");
    ASSERT_TRUE(WaitFor([&] { return Button(1009)->isEnabled(); }));

    EXPECT_EQ(SaveList(), QByteArray("a\r\nb\r\n"));
    EXPECT_TRUE(host.messages.empty());

    // The folder "missing" is never created, so opening the file for writing fails.
    host.savePath = dir.filePath("missing/lines.txt");
    Click(1009);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, U("エラー発生！"));
    EXPECT_TRUE(host.messages[0].text.startsWith("lines.txt"));
}

TEST_F(DirectPageTest, ClearAsksFirstAndEmptiesOnlyTheCurrentList) {
    TypeLine("x");
    board.Reply("ok");
    ASSERT_TRUE(WaitFor([&] { return Button(1010)->isEnabled(); }));
    // Declines the question. With no answer scripted, the host would say yes.
    host.answers = {false};
    Click(1010);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].caption, U("確認"));
    EXPECT_EQ(host.questions[0].text, U("クリアしますか？"));
    EXPECT_EQ(Items(), QStringList{"x"});
    host.answers = {true};
    Click(1010);
    EXPECT_TRUE(Items().isEmpty());
    const auto* page = static_cast<CPage_direct*>(Page());
    // Both counts have to drop with the rows, or the queue would still count lines the list no
    // longer shows.
    EXPECT_EQ(page->Queue().Queued(DirectMode::Standard), 0u);
    EXPECT_EQ(page->Queue().Sent(DirectMode::Standard), 0u);
}

}  // namespace
