// SPDX-License-Identifier: MIT
// The board's window as the window system sees it: full screen under a real
// window manager on X11 (openbox on a display of the test's own) and under a
// real Wayland compositor (weston, headless, with its desktop shell and the
// shell's panel), where a merely maximised window leaves the panel on top.
// --window stays a normal window.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "e2e_support.h"

using namespace glint::e2e;

namespace {

constexpr int kWait = 30000;

// A program's standard output on a display, or nullopt when it failed.
std::optional<QString> RunOn(const QString& display, const QString& program,
                             const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(15000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Polls until check() holds or the wait is over.
bool WaitUntil(const std::function<bool()>& check) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kWait) {
        if (check()) return true;
        QThread::msleep(200);
    }
    return check();
}

// Settings of a server-mode board that paints its window background red
// (colour code 2) and asks nothing at start.
std::map<QString, QString> RedServerSettings() {
    return {{"Start", "0"}, {"Schedule", "2"}, {"PortNumber", "0"}, {"commentcolor_b", "2"}};
}

TEST(FullScreen, X11WindowIsFullScreenUnderAWindowManagerAndWindowStaysAWindow) {
    OwnXServer x("1024x768");
    ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
    QProcess wm;
    QProcessEnvironment wmEnv = QProcessEnvironment::systemEnvironment();
    wmEnv.insert("DISPLAY", x.Display());
    wm.setProcessEnvironment(wmEnv);
    wm.start(QStringLiteral("openbox"), {"--sm-disable"});
    ASSERT_TRUE(wm.waitForStarted(10000)) << "openbox did not start (scripts/setup installs it)";
    struct StopWm {
        QProcess& p;
        ~StopWm() {
            p.terminate();
            if (!p.waitForFinished(5000)) p.kill();
        }
    } stopWm{wm};
    // The window manager is up once it names itself on the root window.
    ASSERT_TRUE(WaitUntil([&] {
        const auto root = RunOn(x.Display(), "xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        return root && root->contains("window id");
    }));

    struct Case {
        const char* name;
        QStringList arguments;
        bool fullScreen;
        QString size;  // WIDTHxHEIGHT of the window
    } cases[] = {
        {"kiosk", {}, true, "1024x768"},
        {"--window", {"--window", "640x400"}, false, "640x400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.WriteSettings(RedServerSettings());
        BoardProcess board(ws, x.Display());
        ASSERT_TRUE(board.Start(c.arguments));
        QString window;
        ASSERT_TRUE(WaitUntil([&] {
            const auto found = RunOn(x.Display(), "xdotool",
                                     {"search", "--onlyvisible", "--name", "^Glint_board$"});
            if (found && !found->isEmpty()) window = found->split('\n').constFirst();
            return !window.isEmpty();
        })) << "no board window";
        QString state, geometry;
        const bool settled = WaitUntil([&] {
            state = RunOn(x.Display(), "xprop", {"-id", window, "_NET_WM_STATE"}).value_or("");
            geometry = RunOn(x.Display(), "xdotool", {"getwindowgeometry", window}).value_or("");
            return state.contains("_NET_WM_STATE_FULLSCREEN") == c.fullScreen &&
                   geometry.contains("Geometry: " + c.size);
        });
        EXPECT_TRUE(settled) << state.toStdString() << "\n" << geometry.toStdString();
        if (c.fullScreen) {
            EXPECT_TRUE(geometry.contains("Position: 0,0")) << geometry.toStdString();
        }
    }
}

// Weston on its headless back end with the desktop shell, whose panel runs
// along the top of the output; screenshots come from its screenshooter.
class Weston {
public:
    Weston() {
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        process_.setProcessEnvironment(env);
        // To a file: a pipe nobody reads would stall the compositor once full.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardOutputFile(runtime_.path() + "/weston.log");
        process_.start(QStringLiteral("weston"),
                       {"--backend=headless-backend.so", "--use-pixman", "--width=1024",
                        "--height=768", "--socket=" + kSocket, "--debug", "--idle-time=0"});
    }
    ~Weston() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished();
    }
    bool Started() {
        return process_.waitForStarted(10000) &&
               WaitUntil([&] { return QFile::exists(runtime_.path() + "/" + kSocket); });
    }
    QProcessEnvironment ClientEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.insert("WAYLAND_DISPLAY", kSocket);
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.remove("DISPLAY");
        return env;
    }
    // The output as the compositor shows it.
    QImage Screenshot() {
        QTemporaryDir dir;
        QProcess shooter;
        shooter.setProcessEnvironment(ClientEnvironment());
        shooter.setWorkingDirectory(dir.path());
        shooter.start(QStringLiteral("weston-screenshooter"), {});
        if (!shooter.waitForFinished(10000)) {
            shooter.kill();
            shooter.waitForFinished();
        }
        const QStringList shots = QDir(dir.path()).entryList({"*.png"});
        return shots.isEmpty() ? QImage() : QImage(dir.filePath(shots.constFirst()));
    }
    QString Log() const {
        QFile log(runtime_.path() + "/weston.log");
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

private:
    inline static const QString kSocket = QStringLiteral("glint-e2e");
    QTemporaryDir runtime_;
    QProcess process_;
};

// The whole right edge of the output, top to bottom, and the top-left corner
// are the board's background: the panel's dots never reach them, and the
// shell's panel covers them unless the board is above it.
bool BoardCoversTheOutput(const QImage& shot) {
    if (shot.isNull()) return false;
    constexpr QRgb kRed = 0xFFFF0000;
    const int right = shot.width() - 1;
    for (int y = 0; y < shot.height(); ++y)
        if (shot.pixel(right, y) != kRed) return false;
    return shot.pixel(0, 0) == kRed;
}

TEST(FullScreen, WaylandWindowCoversTheShellsPanel) {
    Weston weston;
    ASSERT_TRUE(weston.Started()) << "weston did not start (scripts/setup installs it)\n"
                                  << weston.Log().toStdString();
    // Before the board: the shell's panel is there to be covered.
    QImage shot;
    ASSERT_TRUE(WaitUntil([&] {
        shot = weston.Screenshot();
        return !shot.isNull() &&
               shot.pixel(shot.width() - 1, 0) != shot.pixel(shot.width() - 1, 200);
    })) << "no shell panel on the output";

    Workspace ws;
    ws.WriteSettings(RedServerSettings());
    QProcess board;
    QProcessEnvironment env = weston.ClientEnvironment();
    env.insert("XDG_CONFIG_HOME", ws.ConfigHome());
    board.setProcessEnvironment(env);
    board.setWorkingDirectory(ws.Dir());
    board.setProcessChannelMode(QProcess::ForwardedChannels);
    board.start(QStringLiteral(GLINT_BINARY_DIR "/board/app/Glint_board"), {});
    ASSERT_TRUE(board.waitForStarted(10000));
    const bool covered = WaitUntil([&] {
        shot = weston.Screenshot();
        return BoardCoversTheOutput(shot);
    });
    if (!covered) shot.save(QDir::temp().filePath("glint-wayland-fullscreen.png"));
    EXPECT_TRUE(covered) << "the board does not cover the output; last screenshot in "
                         << QDir::temp().filePath("glint-wayland-fullscreen.png").toStdString();
    board.kill();
    board.waitForFinished(5000);
}

}  // namespace
