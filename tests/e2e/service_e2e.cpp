// SPDX-License-Identifier: MIT
// The real Glint_board left to run on its own: --folder, --mode and --port
// choose what it shows and where it listens without asking anything, a UTF-8
// comment scrolls as the same glyphs its cp932 form gives, and on a platform
// without windows every problem becomes a line on standard error while the
// board runs on.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "cp932.h"
#include "e2e_support.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

constexpr int kWait = 30000;

// Normal mode with only the selected comments; the mode dialog on (Start=1),
// so a run that asks for it would wait.
std::map<QString, QString> CommentsOnly(const QString& select, int speed) {
    return {{"Start", "1"},   {"Schedule", "0"},         {"Clock", "0"},
            {"Jikoku", "0"},  {"Comment", "1"},          {"Split", "0"},
            {"Animate", "0"}, {"CommentSelect", select}, {"commentspeed", QString::number(speed)}};
}

TEST(Service, OptionsChooseFolderModeAndPortAndAUtf8CommentShowsItsOwnGlyphs) {
    ASSERT_FALSE(E2eDisplay().isEmpty()) << "needs the Xvfb display of scripts/test";
    Workspace ws;
    QTemporaryDir content;
    ASSERT_TRUE(content.isValid());
    const std::string utf8 = "漢字テスト";
    {
        QFile f(content.filePath("comment1.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(utf8.data(), qint64(utf8.size()));
    }
    // The mode dialog would ask at start, and the stored port is another.
    std::map<QString, QString> settings = LitColourSettings();
    settings.merge(CommentsOnly("1000000000", 100));
    settings["PortNumber"] = "1";
    ws.WriteSettings(settings);
    const QString settingsFile = ws.ConfigHome() + "/Kestrel/Glint_board.conf";

    const int port = FreePort();
    {
        BoardProcess board(ws);
        ASSERT_TRUE(board.Start(
            {"--folder", content.path(), "--mode", "server", "--port", QString::number(port)}));
        WireClient client;
        ASSERT_TRUE(client.Connect(port)) << "no listener on port " << port;
        ASSERT_TRUE(client.SendFrame("_commentA"));
        std::string reply;
        EXPECT_TRUE(client.Receive(reply, kWait));
        EXPECT_EQ(reply, "ok");
    }
    // Nothing of this run was stored.
    QSettings stored(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(stored.value("Data/Schedule").toString(), "0");
    EXPECT_EQ(stored.value("Data/PortNumber").toString(), "1");
    EXPECT_FALSE(stored.contains("Data/Folder"));

    const std::optional<std::string> cp932 = cp932::FromUtf8(utf8);
    ASSERT_TRUE(cp932);
    const std::vector<PanelDots> frames = CommentFrames(*cp932);
    // The same bytes taken for cp932, as before UTF-8 was understood.
    const std::vector<PanelDots> garbled = CommentFrames(utf8);
    BoardProcess board(ws);
    ASSERT_TRUE(board.Start({"--folder", content.path(), "--mode", "normal"}));
    PanelDots last{};
    EXPECT_TRUE(WaitForDots(
        [&](const PanelDots& d) {
            return AnyDotLit(d) && Contains(frames, d) && !Contains(garbled, d);
        },
        kLitColour, kBackgroundColour, kWait, &last))
        << DotsToText(last);
}

// A board on the offscreen platform, its standard error collected.
class OffscreenBoard {
public:
    OffscreenBoard(const Workspace& ws, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", ws.ConfigHome());
        env.insert("XDG_DATA_HOME", data_.path());
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        // The operator's lines in English.
        env.remove("LC_ALL");
        env.remove("LC_MESSAGES");
        env.insert("LANG", "C.UTF-8");
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(ws.Dir());
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.start(QStringLiteral(GLINT_BINARY_DIR "/board/app/Glint_board"), arguments);
        process_.waitForStarted(10000);
    }
    ~OffscreenBoard() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // Waits until standard error holds every text; what it holds by then.
    QString WaitForErrors(const QStringList& texts) {
        QElapsedTimer t;
        t.start();
        auto all = [&] {
            return std::all_of(texts.begin(), texts.end(),
                               [&](const QString& s) { return errors_.contains(s); });
        };
        while (!all() && t.elapsed() < kWait && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(200);
            errors_ += QString::fromUtf8(process_.readAllStandardError());
        }
        return errors_;
    }
    bool Running() const { return process_.state() == QProcess::Running; }

private:
    QTemporaryDir data_;
    QProcess process_;
    QString errors_;
};

TEST(Service, WithoutWindowsAMissingFileAndAPortInUseGoToStandardErrorAndTheBoardRunsOn) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    const QString busy = QString::number(taken.serverPort());
    struct Case {
        const char* name;
        QStringList arguments;
        QStringList errors;  // %1: the working folder
    } cases[] = {
        // No --mode: the stored Start=1 would open the mode dialog.
        {"missing comments in normal mode",
         {},
         {"started in normal mode, folder %1", "%1/comment1.txtがありません。",
          "%1/comment2.txtがありません。"}},
        {"port in use in server mode",
         {"--mode", "server", "--port", busy},
         {"started in server mode, folder %1", "cannot listen on port " + busy + " (in use?)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.WriteSettings(CommentsOnly("1100000000", 10));
        OffscreenBoard board(ws, c.arguments);
        QStringList expected;
        for (QString e : c.errors) expected << e.replace("%1", QDir(ws.Dir()).canonicalPath());
        const QString errors = board.WaitForErrors(expected);
        for (const QString& e : expected)
            EXPECT_TRUE(errors.contains(e)) << e.toStdString() << "\n" << errors.toStdString();
        EXPECT_TRUE(board.Running()) << errors.toStdString();
    }
}

}  // namespace
