// SPDX-License-Identifier: MIT
// The sheet and the connection the pages share.
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "listen_socket.h"
#include "qsettings_profile_store.h"
#include "remote_test_support.h"

using namespace glint;
using namespace glint::test;

namespace {

using ConnectionTest = RemoteSheetTest;

// Works the sheet through the buttons and fields of its three pages and checks the state they
// share: address, port, whether a connection is open and whether the clock is on. Tests that
// connect put the address and port in the store before MakeSheet, then click 1000 or call
// ConnectPage. A page switch while connected closes that connection and opens a new one, so
// results on the other side are awaited with WaitFor, not read at once. Control numbers belong to
// a page: the port field is 1007, 1017 or 1015.
TEST_F(ConnectionTest, TheSheetShowsItsCaptionTabsAndEveryControlNamed) {
    MakeSheet();
    EXPECT_EQ(sheet->windowTitle(), "GLINT_REMOTE");
    EXPECT_FALSE(sheet->windowIcon().isNull());
    ASSERT_EQ(sheet->Tabs()->count(), 3);
    EXPECT_EQ(sheet->Tabs()->tabText(0), U(" 標準"));
    EXPECT_EQ(sheet->Tabs()->tabText(1), U("ダイレクト"));
    EXPECT_EQ(sheet->Tabs()->tabText(2), U("スライド"));
    // No OK, Cancel, Apply or Help: the only buttons are the pages' own.
    for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>())
        EXPECT_FALSE(b->objectName().isEmpty()) << b->text().toStdString();

    // The same number can mean different controls: 1009 is the headline field on the first page
    // and the save button on the second. That is why names are listed by page and looked up only
    // after ShowPage.
    const struct {
        int page;
        std::vector<std::pair<int, const char*>> named;
    } pages[] = {
        {0,
         {{1018, "時計表示"},
          {1001, "送信"},
          {1005, "開く"},
          {1014, "標準"},
          {1015, "スプリット"},
          {1000, "接続"},
          {1004, "アドレス"},
          {1007, "ポート番号"},
          {1008, "切断"},
          {1010, "コメント"},
          {1009, "見出し"},
          {1011, "下段"},
          {1006, "状態"}}},
        {1,
         {{1018, "時計表示"},
          {1009, "セーブ"},
          {1010, "クリア"},
          {1012, "標準"},
          {1013, "スプリット"},
          {1016, "固定表示"},
          {1000, "接続"},
          {1004, "アドレス"},
          {1017, "ポート番号"},
          {1008, "切断"},
          {1003, "標準入力"},
          {1007, "標準リスト"},
          {1014, "見出し"},
          {1005, "スプリット入力"},
          {1011, "スプリットリスト"},
          {1006, "状態"}}},
        {2,
         {{1018, "時計表示"},
          {1000, "接続"},
          {1004, "アドレス"},
          {1015, "ポート番号"},
          {1008, "切断"},
          {1006, "状態"}}},
    };
    for (const auto& p : pages) {
        ShowPage(p.page);
        for (const auto& [id, name] : p.named) {
            QWidget* w = Control(id);
            // Fatal, because the lines below use the pointer.
            ASSERT_NE(w, nullptr) << p.page << "/" << id;
            EXPECT_EQ(AccessibleName(w), U(name)) << p.page << "/" << id;
            // For buttons the visible caption and the name a screen reader speaks must be the same
            // text.
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                EXPECT_EQ(b->text(), U(name));
            }
        }
        // Every control a user can reach has a name for screen readers.
        for (QWidget* w : Page()->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QListWidget*>(w);
            // Widgets without an object name are passed over, which leaves out the inner parts Qt
            // creates for its own controls.
            if (control && !w->objectName().isEmpty()) {
                EXPECT_FALSE(AccessibleName(w).isEmpty())
                    << p.page << "/" << w->objectName().toStdString();
            }
        }
    }
    ShowPage(2);
    EXPECT_NE(Page()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
    bool gridNamed = false;
    for (QWidget* w : Page()->findChildren<QWidget*>())
        gridNamed |= w->accessibleName() == U("スライド");
    EXPECT_TRUE(gridNamed);
}

TEST_F(ConnectionTest, NothingStoredShowsAnEmptyAddressAndPort5800OnEveryPage) {
    MakeSheet();
    for (int page = 0; page < 3; ++page) {
        ShowPage(page);
        const int portId = page == 0 ? 1007 : page == 1 ? 1017 : 1015;
        EXPECT_EQ(Edit(1004)->text(), "") << page;
        EXPECT_EQ(Edit(portId)->text(), "5800") << page;
        EXPECT_TRUE(Button(1000)->isEnabled());
        EXPECT_FALSE(Button(1008)->isEnabled());
        EXPECT_FALSE(Button(1018)->isEnabled());
    }
    // Showing the defaults must not store them; only an edit by the user writes.
    EXPECT_TRUE(store.Writes().empty());
}

TEST(RemoteSettingsFileTest, AFirstStartHasNoFileAndTheFirstEditWritesIt) {
    QTemporaryDir config;
    // The variable belongs to the whole test process, so its value is kept here and put back at
    // the end.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Has to be set before the store is built, because the store's file path is expected to lie
    // under this directory. The inner block then destroys the sheet and the store before the
    // variable changes back.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    {
        QSettingsProfileStore store(QStringLiteral("Glint_remote"));
        ASSERT_TRUE(store.FileName().startsWith(config.path())) << store.FileName().toStdString();
        FakeHost host;
        CPS_display sheet(store, host);
        auto* page = sheet.Tabs()->currentWidget();
        // Controls carry their number, written in decimal, as object name.
        auto* address = page->findChild<QLineEdit*>("1004");
        auto* port = page->findChild<QLineEdit*>("1007");
        ASSERT_TRUE(address && port);
        EXPECT_EQ(address->text(), "");
        EXPECT_EQ(port->text(), "5800");
        // Building the sheet and reading the defaults has not created the file yet; the typing
        // below does.
        EXPECT_FALSE(QFile::exists(store.FileName()));
        QTest::keyClicks(address, "127.0.0.1");
        QSettings file(store.FileName(), QSettings::IniFormat);
        // Section and key of the store appear in the INI file as group and key, joined by a slash.
        EXPECT_EQ(file.value("Data/IpAddress").toString(), "127.0.0.1");
    }
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(ConnectionTest, ConnectAndDisconnectSetTheStateOfEveryControl) {
    PointAtBoard();
    MakeSheet();
    // Describes the first page in either state with the clock off. Address and port can be edited
    // only while disconnected, and the connect and disconnect buttons are never enabled together.
    auto expectConnected = [&](bool connected) {
        EXPECT_EQ(Button(1000)->text(), connected ? U("接続中") : U("接続"));
        // A screen reader hears what the button shows.
        EXPECT_EQ(AccessibleName(Button(1000)), connected ? U("接続中") : U("接続"));
        EXPECT_EQ(Button(1000)->isEnabled(), !connected);
        EXPECT_EQ(Edit(1004)->isEnabled(), !connected);
        EXPECT_EQ(Edit(1007)->isEnabled(), !connected);
        EXPECT_EQ(Button(1008)->isEnabled(), connected);
        EXPECT_EQ(Button(1018)->isEnabled(), connected);
        EXPECT_EQ(Button(1001)->isEnabled(), connected);
        // Opening a file only fills the text field, so it needs no connection.
        EXPECT_TRUE(Button(1005)->isEnabled());
    };
    expectConnected(false);
    ConnectPage();
    expectConnected(true);
    EXPECT_TRUE(sheet->Shared().connected);
    Click(1008);
    expectConnected(false);
    EXPECT_FALSE(sheet->Shared().connected);
    // The sheet's own state changes at once, but the board learns of the close through the event
    // loop, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return board.OpenConnections() == 0; }));
    EXPECT_TRUE(host.messages.empty());

    // Closed by the peer: the same state, and the next page does not connect.
    ConnectPage();
    board.CloseNewest();
    ASSERT_TRUE(WaitFor([&] { return Button(1000)->isEnabled(); }));
    expectConnected(false);
    ShowPage(1);
    EXPECT_TRUE(Button(1000)->isEnabled());
    EXPECT_FALSE(Control<QPlainTextEdit>(1003)->isEnabled());
    // One connection for each ConnectPage above. A third would mean that the page switch had tried
    // to reconnect after the board had closed the link.
    EXPECT_EQ(board.Connections().size(), 2u);
}

TEST_F(ConnectionTest, APageSwitchClosesOneConnectionAndOpensAnother) {
    PointAtBoard();
    MakeSheet();
    ConnectPage();
    ASSERT_EQ(board.Connections().size(), 1u);
    ShowPage(1);
    // Both counts are needed: two connections seen in all shows that a new one was made, and one
    // still open shows that the old one was dropped.
    ASSERT_TRUE(
        WaitFor([&] { return board.Connections().size() == 2 && board.OpenConnections() == 1; }));
    EXPECT_TRUE(board.Connections()[0]->closed);
    // The board may see the connection before the sheet has finished its side, so the page's
    // controls are awaited separately.
    ASSERT_TRUE(WaitFor([&] { return Control<QPlainTextEdit>(1003)->isEnabled(); }));
    EXPECT_EQ(Button(1000)->text(), U("接続中"));
    EXPECT_FALSE(Button(1000)->isEnabled());
    EXPECT_TRUE(Button(1018)->isEnabled());

    ShowPage(2);
    ASSERT_TRUE(
        WaitFor([&] { return board.Connections().size() == 3 && board.OpenConnections() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return Button(1018)->isEnabled(); }));
    // Disconnecting before the switch turns the automatic reconnect off, so the total stays at
    // three on the last page.
    Click(1008);
    ShowPage(0);
    EXPECT_TRUE(Button(1000)->isEnabled());
    EXPECT_TRUE(WaitFor([&] { return board.OpenConnections() == 0; }));
    EXPECT_EQ(board.Connections().size(), 3u);
}

TEST_F(ConnectionTest, ARefusedConnectionFailsAtOnceAndAFailedReconnectDisconnects) {
    // Bound but not listening: connections are refused, and no other test
    // can take the port meanwhile.
    QTcpSocket reserved;
    // Port 0 lets the system choose a free port, which localPort() then gives for the settings.
    ASSERT_TRUE(reserved.bind(QHostAddress::LocalHost, 0));
    store.Seed("Data", "IpAddress", "127.0.0.1");
    store.Seed("Data", "PortNumber", std::to_string(reserved.localPort()));
    MakeSheet();
    Click(1000);
    // A refusal is reported as it arrives, well before the 5-second limit
    // that only a silent peer runs into.
    ASSERT_TRUE(WaitFor([&] { return !host.messages.empty(); }, 4000));
    EXPECT_EQ(LastMessage(), U("接続に失敗しました。"));
    // The failed attempt must leave nothing behind: no wait, and a connect button ready for
    // another try.
    EXPECT_FALSE(PageWaiting());
    EXPECT_TRUE(Button(1000)->isEnabled());
    EXPECT_FALSE(sheet->Shared().connected);
}

TEST_F(ConnectionTest, ABoardWithEveryPlaceTakenIsReportedBusy) {
    // The board's own listener, its places all taken by other clients: it
    // closes the next one as soon as it has accepted it.
    CListenSocket listener;
    ASSERT_TRUE(listener.StartListening(0));
    // Holds the other clients for the whole test; destroying a socket would free its place on the
    // listener.
    std::vector<std::unique_ptr<QTcpSocket>> others;
    for (int i = 0; i < CListenSocket::kMaxConnections; ++i) {
        others.push_back(std::make_unique<QTcpSocket>());
        others.back()->connectToHost(QHostAddress::LocalHost, quint16(listener.Port()));
    }
    // All places must be counted as taken before the sheet connects, otherwise it could slip in
    // ahead of one of these sockets and be accepted.
    ASSERT_TRUE(
        WaitFor([&] { return listener.OpenConnections() == CListenSocket::kMaxConnections; }));
    store.Seed("Data", "IpAddress", "127.0.0.1");
    store.Seed("Data", "PortNumber", std::to_string(listener.Port()));
    MakeSheet();
    Click(1000);
    ASSERT_TRUE(WaitFor([&] { return !host.messages.empty(); }));
    // A connection accepted and then closed at once gets this longer text, different from the one
    // for a refused connection, since here the board is running and only its places or its
    // settings stand in the way.
    EXPECT_EQ(LastMessage(), U("電光掲示板が接続を受け付けませんでした。同時に接続できるのは 8 "
                               "つまでです。ほかの接続が終わってから、もう一度接続してください。"
                               "（電光掲示板の設定で、このコンピューターからの接続が許されていな"
                               "いこともあります。）"));
    EXPECT_FALSE(PageWaiting());
    EXPECT_TRUE(Button(1000)->isEnabled());
    EXPECT_FALSE(Button(1008)->isEnabled());
    EXPECT_FALSE(sheet->Shared().connected);

    // Once a place is free the same click connects, and nothing is said.
    others.front()->abort();
    // The listener must have noticed the lost client first, or the click would be turned away
    // again.
    ASSERT_TRUE(
        WaitFor([&] { return listener.OpenConnections() == CListenSocket::kMaxConnections - 1; }));
    Click(1000);
    // Seven remaining clients and the sheet make 8, so the sheet took the freed place.
    ASSERT_TRUE(
        WaitFor([&] { return Button(1008)->isEnabled() && listener.OpenConnections() == 8; }));
    // A full listener accepts before it closes, so an enabled button alone could be a passing
    // state. The pause gives such a late close time to arrive.
    QTest::qWait(100);
    EXPECT_TRUE(Button(1008)->isEnabled());
    // Still the one message from the first attempt.
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(ConnectionTest, AssistiveToolsSwitchTheClockAndTheModeAsTheMouseDoes) {
    PointAtBoard();
    MakeSheet();
    ConnectPage();
    // Toggling through the accessibility interface does not pass through mouse events, so it shows
    // that commands and page changes hang on the button's state and not on the click.
    const QString toggle = QAccessibleActionInterface::toggleAction();
    DoAccessibleAction(Button(1018), toggle);
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 1; }));
    EXPECT_EQ(board.Frames()[0], "clock_on");
    EXPECT_EQ(Status(), U("時計表示中です。"));
    EXPECT_FALSE(Button(1001)->isEnabled());
    EXPECT_TRUE(sheet->Shared().clockOn);
    Click(1018);  // the mouse stops the clock the tool started
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 2; }));
    EXPECT_EQ(board.Frames()[1], "clock_of");
    EXPECT_TRUE(Button(1001)->isEnabled());

    DoAccessibleAction(Button(1015), toggle);
    EXPECT_TRUE(Button(1015)->isChecked());
    // Split mode swaps the single comment field for the headline and the lower text; going back to
    // 1014 reverses it.
    EXPECT_FALSE(Control(1010)->isVisible());
    EXPECT_TRUE(Control(1011)->isVisible());
    EXPECT_TRUE(Control(1009)->isVisible());
    DoAccessibleAction(Button(1014), toggle);
    EXPECT_TRUE(Control(1010)->isVisible());
    EXPECT_FALSE(Control(1011)->isVisible());

    ShowPage(1);
    DoAccessibleAction(Button(1013), toggle);
    EXPECT_FALSE(Control(1003)->isVisible());
    EXPECT_TRUE(Control(1005)->isVisible());
    // The button 1016 belongs to split mode and disappears again with the standard mode below.
    EXPECT_TRUE(Control(1016)->isVisible());
    DoAccessibleAction(Button(1012), toggle);
    EXPECT_TRUE(Control(1003)->isVisible());
    EXPECT_FALSE(Control(1016)->isVisible());
}

TEST_F(ConnectionTest, ASignboardGoneBeforeAPageSwitchLeavesTheRemoteDisconnected) {
    // A board of this test's own, held by pointer so that it can be destroyed while the sheet is
    // connected.
    auto doomed = std::make_unique<TestBoard>();
    store.Seed("Data", "IpAddress", "127.0.0.1");
    store.Seed("Data", "PortNumber", std::to_string(doomed->Port()));
    MakeSheet();
    Click(1000);
    ASSERT_TRUE(WaitFor([&] { return Button(1008)->isEnabled(); }));
    doomed.reset();
    // Follows the loss of the board with no wait between. Had the sheet noticed the close first,
    // it would count as disconnected and the switch would not try to connect, so no failure
    // message would come.
    ShowPage(1);
    ASSERT_TRUE(WaitFor([&] { return !host.messages.empty(); }));
    EXPECT_EQ(LastMessage(), U("接続に失敗しました。"));
    EXPECT_FALSE(sheet->Shared().connected);
    EXPECT_TRUE(Button(1000)->isEnabled());
    EXPECT_FALSE(Button(1008)->isEnabled());
}

TEST_F(ConnectionTest, AddressAndPortAreSharedAndStoredAtOnceBadPortsRefused) {
    MakeSheet();
    QTest::keyClicks(Edit(1004), "10.0.0.9");
    // Stored while typing, with no connect click or change of focus needed.
    EXPECT_EQ(store.GetString("Data", "IpAddress", ""), "10.0.0.9");
    // Selecting first makes the typed digits replace the 5800 already shown instead of being added
    // to it.
    Edit(1007)->selectAll();
    QTest::keyClicks(Edit(1007), "6001");
    EXPECT_EQ(store.GetInt("Data", "PortNumber", 0), 6001);
    ShowPage(1);
    EXPECT_EQ(Edit(1004)->text(), "10.0.0.9");
    EXPECT_EQ(Edit(1017)->text(), "6001");

    Edit(1017)->selectAll();
    QTest::keyClicks(Edit(1017), "x");
    // Text that is no number gets its own message, different from the one for a number out of
    // range.
    EXPECT_EQ(LastMessage(), U("整数を入力してください。"));
    Edit(1017)->selectAll();
    QTest::keyClicks(Edit(1017), "70000");  // 7, 70, ... 70000: the last is refused
    EXPECT_EQ(LastMessage(), U("0 から 65535 までの整数を入力してください。"));
    // Each accepted step was stored, so after the refusal of 70000 the last good value, 7000,
    // remains in both the store and the shared state.
    EXPECT_EQ(store.GetInt("Data", "PortNumber", 0), 7000);
    EXPECT_EQ(sheet->Shared().port, 7000);
}

TEST_F(ConnectionTest, TheClockButtonSendsItsCommandsAndBlocksSending) {
    PointAtBoard();
    MakeSheet();
    ConnectPage();
    Click(1018);
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 1; }));
    EXPECT_EQ(board.Frames()[0], "clock_on");
    EXPECT_EQ(Status(), U("時計表示中です。"));
    EXPECT_FALSE(Button(1001)->isEnabled());
    EXPECT_TRUE(sheet->Shared().clockOn);

    ShowPage(1);  // the clock is shared: the direct page's inputs stay off
    // The switch reconnects, and the clock button is enabled only once that is done; a click
    // before then would be lost.
    ASSERT_TRUE(WaitFor([&] { return Button(1018)->isEnabled(); }));
    // The new page takes over the pressed state, so the next click releases the button and sends
    // the stop command.
    EXPECT_TRUE(Button(1018)->isChecked());
    EXPECT_EQ(Status(), U("時計表示中です。"));
    EXPECT_FALSE(Control<QPlainTextEdit>(1003)->isEnabled());
    Click(1018);
    ASSERT_TRUE(WaitFor([&] { return board.Frames().size() == 1; }));
    // As the first frame on the new connection, this also shows that the page switch did not send
    // the start command again.
    EXPECT_EQ(board.Frames()[0], "clock_of");
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(Control<QPlainTextEdit>(1003)->isEnabled());
}

TEST_F(ConnectionTest, EnterAndEscapeDoNotCloseTheSheet) {
    MakeSheet();
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(sheet.get(), Qt::Key(key));
        // The keys go to a button as well as to the sheet, because a key press that a child does
        // not use is passed on to its parent.
        QTest::keyClick(Button(1000), Qt::Key(key));
        EXPECT_TRUE(sheet->isVisible()) << key;
    }
    // Unchanged from the start. A rejected dialog also reports 0, so it is the visibility check in
    // the loop that would catch Escape.
    EXPECT_EQ(sheet->result(), 0);
}

}  // namespace
