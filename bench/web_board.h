// SPDX-License-Identifier: MIT
// A Glint_board of a web benchmark's own: server mode (or another), its TCP port and web
// port free ones, its settings (the web password and whatever the benchmark
// adds) in a throw-away config folder, ended with the benchmark.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "free_port.h"

namespace glint::bench {

inline constexpr char kBenchPassword[] = "bench-password-0123456789";

struct WebBoard {
    QTemporaryDir config;
    QProcess process;
    int port = 0;  // the TCP remotes'
    int web = 0;

    // settings: more lines of the settings file, before its [Web] section;
    // more: more arguments of the board's command line.
    bool Start(const QString& board, const QByteArray& settings = {}, bool quiet = false,
               const QString& mode = QStringLiteral("server"), const QStringList& more = {}) {
        QDir().mkpath(config.path() + "/Kestrel");
        QFile file(config.path() + "/Kestrel/Glint_board.conf");
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(settings + "[Web]\nPassword=" + QByteArray(kBenchPassword) + "\n");
        file.close();
        port = glint::testing::FreePort();
        web = glint::testing::FreePort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        if (quiet) process.setStandardErrorFile(QProcess::nullDevice());
        process.start(board, QStringList{"--mode", mode, "--port", QString::number(port), "--web",
                                         QString::number(web), "--folder", config.path()} +
                                 more);
        return process.waitForStarted();
    }
    ~WebBoard() {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(1000);
    }
};

// Runs the event loop for ms milliseconds.
inline void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace glint::bench
