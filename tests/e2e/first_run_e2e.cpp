// SPDX-License-Identifier: MIT
// A first run from the menu: the suite installed into a prefix, a home folder
// with nothing in it, and the board started as its desktop entry starts it.
// No missing-file box may appear; the folder question does, and choosing the
// demo shows the demo's first comment.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "e2e_support.h"

using namespace glint::e2e;

namespace {

constexpr int kWait = 60000;
constexpr QRgb kDefaultLit = 0x0000FF;  // colour code 1, the comment's lit default
constexpr QRgb kDefaultBackground = 0x000000;

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The visible windows whose title matches the pattern, on the e2e display.
QStringList Windows(const QString& title) {
    const auto found = RunXdotool({"search", "--onlyvisible", "--name", title});
    return found && !found->isEmpty() ? found->split('\n') : QStringList();
}

TEST(FirstRun, TheMenuEntryAsksForAFolderAndTheDemoShowsItsFirstComment) {
    ASSERT_FALSE(E2eDisplay().isEmpty()) << "needs the Xvfb display of scripts/test";
    QTemporaryDir prefix, home;
    ASSERT_TRUE(prefix.isValid() && home.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::ForwardedChannels);
    install.start(QStringLiteral(GLINT_CMAKE_COMMAND),
                  {"--install", GLINT_BINARY_DIR, "--prefix", prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000) && install.exitCode() == 0)
        << "cmake --install failed";

    // What the menu runs: the entry's Exec line, found on the PATH.
    const QString entry = ReadFile(prefix.filePath("share/applications/io.glint.Board.desktop"));
    QString exec;
    for (const QString& line : entry.split('\n')) {
        if (line.startsWith("Exec=")) {
            exec = line.mid(5);
            break;  // the main entry's, before any action
        }
    }
    ASSERT_EQ(exec, "Glint_board") << "the entry must start the board without options";

    QProcessEnvironment env;  // a fresh session: only what a desktop hands on
    env.insert("HOME", home.path());
    env.insert("PATH", prefix.filePath("bin") + ":/usr/bin:/bin");
    env.insert("DISPLAY", E2eDisplay());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LANG", "C.UTF-8");
    QProcess board;
    board.setProcessEnvironment(env);
    board.setWorkingDirectory(home.path());
    board.setProcessChannelMode(QProcess::ForwardedChannels);
    board.start(QStandardPaths::findExecutable(exec, {prefix.filePath("bin")}), {});
    ASSERT_TRUE(board.waitForStarted(10000));
    struct Stop {
        QProcess& p;
        ~Stop() {
            p.kill();
            p.waitForFinished(5000);
        }
    } stop{board};

    QStringList question;
    for (int waited = 0; question.isEmpty() && waited < kWait; waited += 200) {
        ASSERT_TRUE(Windows("^エラー発生！$").isEmpty()) << "a missing-file box appeared";
        question = Windows("^表示するフォルダー$");
        if (question.isEmpty()) QThread::msleep(200);
    }
    ASSERT_FALSE(question.isEmpty()) << "the folder question did not appear";
    // "デモ" is the default button.
    ASSERT_TRUE(RunXdotool({"windowfocus", "--sync", question.constFirst()}));
    ASSERT_TRUE(RunXdotool({"key", "Return"}));

    const QByteArray comment = ReadFile(QStringLiteral(GLINT_SOURCE_DIR "/demo/comment1.txt"));
    ASSERT_FALSE(comment.isEmpty());
    const std::vector<PanelDots> frames =
        CommentFrames(std::string(comment.constData(), size_t(comment.size())));
    PanelDots last{};
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return AnyDotLit(d) && Contains(frames, d); },
                            kDefaultLit, kDefaultBackground, kWait, &last))
        << DotsToText(last);
    EXPECT_TRUE(Windows("^エラー発生！$").isEmpty()) << "a missing-file box appeared";

    // The choice is the user's from now on: stored, and the demo copied.
    const QString demo = home.filePath(".local/share/Kestrel/Glint_board/demo");
    EXPECT_TRUE(QFile::exists(demo + "/comment1.txt"));
    QSettings stored(home.filePath(".config/Kestrel/Glint_board.conf"), QSettings::IniFormat);
    EXPECT_EQ(QDir(stored.value("Data/Folder").toString()).canonicalPath(),
              QDir(demo).canonicalPath());
}

}  // namespace
