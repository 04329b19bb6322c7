// SPDX-License-Identifier: MIT
// The real Glint_board in server mode: a left click opens the settings, a new
// port is typed and OK pressed, as a user would with mouse and keyboard
// (xdotool on the Xvfb display). The board must answer on the new port at
// once and no longer on the old one; a port another program holds leaves the
// board where it was, in use and stored.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <map>
#include <optional>

#include "e2e_support.h"
#include "wire_client.h"

using namespace glint::e2e;

namespace {

constexpr int kWait = 15000;
// The settings dialog's template size and its port edit, in dialog units.
constexpr double kDialogW = 307, kDialogH = 323;
constexpr double kPortX = 257, kPortY = 242, kPortW = 43, kPortH = 12;

bool Answers(int port) {
    WireClient client;
    return client.Connect(port, 2000);
}

// A left click on the board opens the settings; the port is replaced by
// typing and OK pressed with Enter.
void SetPortInTheDialog(int port) {
    ASSERT_TRUE(RunXdotool({"mousemove", "--sync", "640", "500", "click", "1"}));
    const auto window = RunXdotool({"search", "--sync", "--onlyvisible", "--name", "^設定$"});
    ASSERT_TRUE(window && !window->isEmpty()) << "the settings dialog did not open";
    const QString id = window->split('\n').first();
    const auto geometry = RunXdotool({"getwindowgeometry", "--shell", id});
    ASSERT_TRUE(geometry);
    std::map<QString, int> g;
    for (const QString& line : geometry->split('\n')) {
        const QStringList kv = line.split('=');
        if (kv.size() == 2) g[kv[0]] = kv[1].toInt();
    }
    ASSERT_GT(g["WIDTH"], 0);
    const int x = g["X"] + int((kPortX + kPortW / 2) * g["WIDTH"] / kDialogW);
    const int y = g["Y"] + int((kPortY + kPortH / 2) * g["HEIGHT"] / kDialogH);

    // Click into the port, replace it, Enter for OK.
    ASSERT_TRUE(RunXdotool({"mousemove", "--sync", QString::number(x), QString::number(y), "click",
                            "1", "key", "ctrl+a", "type", "--delay", "20", QString::number(port)}));
    ASSERT_TRUE(RunXdotool({"key", "Return"}));
}

}  // namespace

TEST(SettingsEndToEnd, ANewPortIsServedAtOnceAndTheOldOneNoLonger) {
    ASSERT_FALSE(E2eDisplay().isEmpty()) << "needs the Xvfb display of scripts/test";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty())
        << "needs xdotool (scripts/setup installs it)";
    Workspace ws;
    const int oldPort = FreePort();
    int newPort = FreePort();
    while (newPort == oldPort) newPort = FreePort();
    ws.WriteSettings({{"Start", "0"}, {"Schedule", "2"}, {"PortNumber", QString::number(oldPort)}});
    BoardProcess board{ws};
    ASSERT_TRUE(board.Start());
    WireClient probe;
    ASSERT_TRUE(probe.Connect(oldPort));  // listening: the window is up
    probe.Close();

    ASSERT_NO_FATAL_FAILURE(SetPortInTheDialog(newPort));

    bool moved = false;
    for (int waited = 0; waited < kWait && !moved; waited += 100) {
        moved = Answers(newPort);
        if (!moved) QThread::msleep(100);
    }
    EXPECT_TRUE(moved) << "nothing answers on the new port " << newPort;
    EXPECT_FALSE(Answers(oldPort));
    EXPECT_TRUE(board.IsRunning());
    QSettings stored(ws.ConfigHome() + "/Kestrel/Glint_board.conf", QSettings::IniFormat);
    EXPECT_EQ(stored.value("Data/PortNumber").toInt(), newPort);
}

TEST(SettingsEndToEnd, ABusyPortKeepsTheOldListenerAndTheStoredPort) {
    ASSERT_FALSE(E2eDisplay().isEmpty()) << "needs the Xvfb display of scripts/test";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty())
        << "needs xdotool (scripts/setup installs it)";
    QTcpServer other;  // another program on port B
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    const int busyPort = other.serverPort();
    Workspace ws;
    int oldPort = FreePort();
    while (oldPort == busyPort) oldPort = FreePort();
    ws.WriteSettings({{"Start", "0"}, {"Schedule", "2"}, {"PortNumber", QString::number(oldPort)}});
    BoardProcess board{ws};
    board.CaptureStandardError();
    ASSERT_TRUE(board.Start());
    WireClient probe;
    ASSERT_TRUE(probe.Connect(oldPort));
    probe.Close();

    ASSERT_NO_FATAL_FAILURE(SetPortInTheDialog(busyPort));

    const auto box = RunXdotool({"search", "--sync", "--onlyvisible", "--name", "^電光掲示板$"});
    EXPECT_TRUE(box && !box->isEmpty()) << "no message box";
    const QString expected =
        QStringLiteral("ポート %1 で待ち受けできません。 以前のポート %2 で待ち受けを続けます。")
            .arg(busyPort)
            .arg(oldPort);
    QString log;
    for (int waited = 0; waited < kWait && !log.contains(expected); waited += 100) {
        log = board.StandardError();
        QThread::msleep(100);
    }
    EXPECT_TRUE(log.contains(expected)) << log.toStdString();
    if (box && !box->isEmpty()) RunXdotool({"key", "--window", box->split('\n').first(), "Return"});

    EXPECT_TRUE(Answers(oldPort)) << "the board left its working port";
    EXPECT_TRUE(board.IsRunning());
    QSettings stored(ws.ConfigHome() + "/Kestrel/Glint_board.conf", QSettings::IniFormat);
    EXPECT_EQ(stored.value("Data/PortNumber").toInt(), oldPort);
}
