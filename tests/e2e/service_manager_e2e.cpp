// SPDX-License-Identifier: MIT
// The real Glint_board under a service manager of the test's own: its
// NOTIFY_SOCKET receives READY=1 once the board listens, STATUS= lines,
// WATCHDOG=1 at the asked rate from the GUI thread (none while the board is
// stopped with SIGSTOP), STOPPING=1 at a SIGTERM; SIGHUP reads the settings
// file again and applies it, naming a value it refuses and keeping the old.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

constexpr int kWait = 20000;

// The datagram socket a service manager listens on.
class NotifySocket {
public:
    NotifySocket() {
        path_ = dir_.filePath("notify").toStdString();
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path_.c_str(), sizeof a.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    ~NotifySocket() { ::close(fd_); }
    QString Path() const { return QString::fromStdString(path_); }

    // Messages until `done` says so or ms pass; true when done said so.
    bool ReadUntil(const std::function<bool(const std::string&)>& done, int ms = kWait) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const int left = ms - int(t.elapsed());
            if (left <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, left) != 1) continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) continue;
            messages.emplace_back(buffer, size_t(n));
            if (done(messages.back())) return true;
        }
    }
    // Every message that arrives within ms.
    std::vector<std::string> During(int ms) {
        const size_t from = messages.size();
        ReadUntil([](const std::string&) { return false; }, ms);
        return {messages.begin() + long(from), messages.end()};
    }

    std::vector<std::string> messages;

private:
    QTemporaryDir dir_;
    std::string path_;
    int fd_ = -1;
};

bool Has(const std::string& message, const std::string& line) {
    return ("\n" + message + "\n").find("\n" + line + "\n") != std::string::npos;
}

int Pings(const std::vector<std::string>& messages) {
    int n = 0;
    for (const std::string& m : messages) n += Has(m, "WATCHDOG=1");
    return n;
}

void AsAService(BoardProcess& board, const NotifySocket& socket, int watchdogUsec) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        board.SetEnvironment(name, std::nullopt);
    board.SetEnvironment("NOTIFY_SOCKET", socket.Path());
    if (watchdogUsec > 0) board.SetEnvironment("WATCHDOG_USEC", QString::number(watchdogUsec));
}

TEST(ServiceManager, ReadyOnceListeningWatchdogAtTheAskedRateAndNoneWhileStopped) {
    Workspace ws;
    ws.WriteSettings(LitColourSettings());
    NotifySocket notify;
    BoardProcess board(ws);
    AsAService(board, notify, 400000);  // a ping every 200 ms
    const int port = FreePort();
    ASSERT_TRUE(board.Start({"--headless", "--mode", "server", "--port", QString::number(port)}));

    ASSERT_TRUE(notify.ReadUntil([](const std::string& m) { return Has(m, "READY=1"); }))
        << "no READY=1";
    const std::string& ready = notify.messages.back();
    EXPECT_NE(ready.find("STATUS=server mode"), std::string::npos) << ready;
    EXPECT_NE(ready.find("port " + std::to_string(port)), std::string::npos) << ready;
    WireClient client;
    EXPECT_TRUE(client.Connect(port)) << "READY=1 came before the board listened";

    // Half the period asked for: about ten in two seconds; a loaded machine
    // may lose some, none may lose most.
    EXPECT_GE(Pings(notify.During(2000)), 4);

    ::kill(pid_t(board.Pid()), SIGSTOP);
    notify.During(300);  // what was sent before the stop
    EXPECT_EQ(Pings(notify.During(1500)), 0) << "pings from a stopped board";
    ::kill(pid_t(board.Pid()), SIGCONT);
    EXPECT_TRUE(notify.ReadUntil([](const std::string& m) { return Has(m, "WATCHDOG=1"); }, 5000))
        << "no ping after SIGCONT";

    ::kill(pid_t(board.Pid()), SIGTERM);
    EXPECT_TRUE(notify.ReadUntil([](const std::string& m) { return Has(m, "STOPPING=1"); }));
    EXPECT_TRUE(board.Process().waitForFinished(kWait));
    EXPECT_EQ(board.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(board.Process().exitCode(), 0);
}

// Without a watchdog asked for, the board sends no pings.
TEST(ServiceManager, NoWatchdogAskedNoPings) {
    Workspace ws;
    ws.WriteSettings(LitColourSettings());
    NotifySocket notify;
    BoardProcess board(ws);
    AsAService(board, notify, 0);
    ASSERT_TRUE(
        board.Start({"--headless", "--mode", "server", "--port", QString::number(FreePort())}));
    ASSERT_TRUE(notify.ReadUntil([](const std::string& m) { return Has(m, "READY=1"); }));
    EXPECT_EQ(Pings(notify.During(1000)), 0);
}

// SIGHUP: a new port in the settings file moves the listener, as OK in the
// settings dialog does; a speed out of range and a bad allowed list are
// named in the one log line and the old values stay.
TEST(ServiceManager, SighupAppliesTheEditedSettingsFileAndNamesWhatItRefuses) {
    Workspace ws;
    const int before = FreePort();
    std::map<QString, QString> settings = LitColourSettings();
    settings.insert({{"Start", "0"}, {"Schedule", "2"}, {"PortNumber", QString::number(before)}});
    ws.WriteSettings(settings);
    NotifySocket notify;
    BoardProcess board(ws);
    AsAService(board, notify, 0);
    board.CaptureStandardError();
    ASSERT_TRUE(board.Start({"--headless"}));
    ASSERT_TRUE(notify.ReadUntil([](const std::string& m) { return Has(m, "READY=1"); }))
        << board.StandardError().toStdString();

    const int after = FreePort();
    settings["PortNumber"] = QString::number(after);
    settings["commentspeed"] = "5";
    settings["AllowFrom"] = "not-an-address/99";
    ws.WriteSettings(settings);
    ::kill(pid_t(board.Pid()), SIGHUP);
    ASSERT_TRUE(notify.ReadUntil([](const std::string& m) { return Has(m, "RELOADING=1"); }));
    ASSERT_TRUE(notify.ReadUntil([](const std::string& m) { return Has(m, "READY=1"); }));
    EXPECT_NE(notify.messages.back().find("port " + std::to_string(after)), std::string::npos)
        << notify.messages.back();
    WireClient moved;
    EXPECT_TRUE(moved.Connect(after)) << "the new port does not answer";
    WireClient old;
    EXPECT_FALSE(old.Connect(before, 2000)) << "the old port still answers";

    QElapsedTimer t;
    t.start();
    while (!board.StandardError().contains("reloaded the settings") && t.elapsed() < kWait) {
    }
    const QString log = board.StandardError();
    EXPECT_EQ(log.count("reloaded the settings"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("commentspeed=5")) << log.toStdString();
    EXPECT_TRUE(log.contains("AllowFrom=not-an-address/99")) << log.toStdString();
    EXPECT_TRUE(board.IsRunning());
}

}  // namespace
