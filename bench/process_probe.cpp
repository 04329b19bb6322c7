// SPDX-License-Identifier: MIT
// Measures a program from outside on an X display: the time from its start
// to the first frame on screen (a pixel away from the background), its CPU
// time over a stretch of wall time (the scheduler's run time of its threads,
// so only that process counts, not the rest of a shared machine), the X
// server's the same way, and its resident memory.
//
//   process_probe --probe X,Y --seconds N [--xserver PID] [--dir D] -- PROGRAM ARGS...
//
// Prints one line: first_frame_ms=... cpu_percent=... x_cpu_percent=... rss_kib=...

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of every thread of a process in seconds, or -1: the scheduler's
// own run time (/proc/PID/task/TID/schedstat, in ns), where utime and stime
// count whole clock ticks of 10 ms.
double CpuSeconds(qint64 pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    if (!tasks.exists()) return -1;
    double total = 0;
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream in(tasks.filePath(tid + "/schedstat").toStdString());
        unsigned long long ns = 0;
        if (in >> ns) total += double(ns) / 1e9;
    }
    return total;
}

long RssKib(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    int probeX = -1, probeY = -1, seconds = 20;
    qint64 xserver = 0;
    QString dir;
    int at = 1;
    for (; at < args.size() && args[at] != "--"; ++at) {
        if (args[at] == "--probe" && at + 1 < args.size()) {
            const QStringList xy = args[++at].split(',');
            probeX = xy.value(0).toInt(), probeY = xy.value(1).toInt();
        } else if (args[at] == "--seconds" && at + 1 < args.size()) {
            seconds = args[++at].toInt();
        } else if (args[at] == "--xserver" && at + 1 < args.size()) {
            xserver = args[++at].toLongLong();
        } else if (args[at] == "--dir" && at + 1 < args.size()) {
            dir = args[++at];
        }
    }
    if (at + 1 >= args.size()) {
        std::fprintf(stderr,
                     "usage: process_probe [--probe X,Y] [--seconds N] [--xserver PID] [--dir D] "
                     "-- PROGRAM ARGS...\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    auto pixel = [&] {
        return screen->grabWindow(0, probeX, probeY, 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
    };
    const QRgb background = probeX >= 0 ? pixel() : 0;

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    if (!dir.isEmpty()) program.setWorkingDirectory(dir);
    const auto start = Clock::now();
    program.start(args[at + 1], args.mid(at + 2));
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "process_probe: cannot start %s\n", qPrintable(args[at + 1]));
        return 1;
    }
    double firstFrameMs = -1;
    if (probeX >= 0) {
        while (Clock::now() - start < std::chrono::seconds(10)) {
            if (pixel() != background) {
                firstFrameMs =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
            QThread::usleep(500);
        }
    }
    // Settle, then measure over the stretch.
    QThread::sleep(3);
    const double p0 = CpuSeconds(program.processId()), x0 = xserver ? CpuSeconds(xserver) : 0;
    const auto t0 = Clock::now();
    QThread::sleep(seconds);
    const double p1 = CpuSeconds(program.processId()), x1 = xserver ? CpuSeconds(xserver) : 0;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const long rss = RssKib(program.processId());
    std::printf("first_frame_ms=%.0f cpu_percent=%.2f x_cpu_percent=%.2f rss_kib=%ld\n",
                firstFrameMs, 100.0 * (p1 - p0) / wall, xserver ? 100.0 * (x1 - x0) / wall : -1.0,
                rss);
    program.kill();
    program.waitForFinished(5000);
    return 0;
}
