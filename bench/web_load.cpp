// SPDX-License-Identifier: MIT
// The web remote under load: Glint_board in server mode scrolls comment after
// comment sent over TCP; between comments a slide (answered at once) gives the
// TCP remote's reply delay. Measured twice by turns: without web clients and
// with N WebSocket mirrors connected (each reading every message).
//
//   web_load --board PATH [--clients 50] [--seconds 20]
//
// Prints one line: cpu_none=... cpu_clients=... rtt_none_median_us=...
// rtt_none_p99_us=... rtt_clients_median_us=... rtt_clients_p99_us=...
// mirror_messages_per_s=... (CPU in % of a core: the board's own CPU time over
// wall time, from /proc).
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkRequest>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "web_board.h"

namespace {

using glint::bench::Pump;

double CpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the whole line (11 and 12 after the name).
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) /
           double(sysconf(_SC_CLK_TCK));
}

// A frame: 2-byte big-endian length (text + 0x00), the text, 0x00.
QByteArray Frame(const QByteArray& text) {
    const int n = int(text.size()) + 1;
    return QByteArray(1, char(n >> 8)) + char(n & 0xFF) + text + '\0';
}

bool WaitReply(QTcpSocket& socket, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (socket.bytesAvailable() < 5) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        socket.waitForReadyRead(1);
    }
    socket.read(5);  // "ok" in its frame
    return true;
}

struct Phase {
    double cpu = 0;
    std::vector<double> rttUs;
};

Phase Run(QTcpSocket& remote, qint64 pid, int seconds) {
    Phase phase;
    const QByteArray comment =
        Frame("_comment" + QByteArray("Web load: the board scrolls while mirrors watch. "));
    QByteArray slide = "___slide";
    for (int c = 0; c < 48; ++c)
        slide += QByteArray::number(0x80000000u >> (c % 32), 16).rightJustified(8, '0');
    const double cpu0 = CpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < seconds * 1000) {
        remote.write(comment);
        if (!WaitReply(remote, 60000)) break;
        QElapsedTimer rtt;
        rtt.start();
        remote.write(Frame(slide));
        if (!WaitReply(remote, 10000)) break;
        phase.rttUs.push_back(double(rtt.nsecsElapsed()) / 1000.0);
    }
    phase.cpu = 100.0 * (CpuSeconds(pid) - cpu0) / (double(wall.elapsed()) / 1000.0);
    std::sort(phase.rttUs.begin(), phase.rttUs.end());
    return phase;
}

double At(const std::vector<double>& v, double q) {
    return v.empty() ? -1 : v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString board;
    int clients = 50, seconds = 20;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--board")
            board = args[i + 1];
        else if (args[i] == "--clients")
            clients = args[i + 1].toInt();
        else if (args[i] == "--seconds")
            seconds = args[i + 1].toInt();
    }
    if (board.isEmpty()) {
        std::fprintf(stderr, "usage: web_load --board PATH [--clients N] [--seconds S]\n");
        return 2;
    }
    glint::bench::WebBoard glint;
    // Fast scrolling, so the panel changes at the board's highest pace.
    if (!glint.Start(board, "[Data]\ncommentspeed=1\n")) return 1;
    const int port = glint.port, web = glint.web;
    const QByteArray password = glint::bench::kBenchPassword;
    QTcpSocket remote;
    for (int i = 0; i < 100 && remote.state() != QAbstractSocket::ConnectedState; ++i) {
        remote.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (!remote.waitForConnected(200)) {
            remote.abort();
            Pump(100);
        }
    }
    remote.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const qint64 pid = glint.process.processId();

    const Phase none = Run(remote, pid, seconds);

    std::vector<std::unique_ptr<QWebSocket>> mirrors;
    long messages = 0;
    for (int i = 0; i < clients; ++i) {
        auto ws = std::make_unique<QWebSocket>();
        QObject::connect(ws.get(), &QWebSocket::textMessageReceived, [&messages] { ++messages; });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(web)));
        request.setRawHeader("Authorization", "Bearer " + password);
        ws->open(request);
        mirrors.push_back(std::move(ws));
    }
    Pump(1000);
    const long before = messages;
    QElapsedTimer wall;
    wall.start();
    const Phase with = Run(remote, pid, seconds);
    const double perSecond =
        double(messages - before) / (double(wall.elapsed()) / 1000.0) / std::max(1, clients);
    int connected = 0;
    for (const auto& ws : mirrors) connected += ws->state() == QAbstractSocket::ConnectedState;

    std::printf(
        "cpu_none=%.2f cpu_clients=%.2f rtt_none_median_us=%.0f rtt_none_p99_us=%.0f "
        "rtt_clients_median_us=%.0f rtt_clients_p99_us=%.0f mirror_messages_per_s=%.1f "
        "clients_connected=%d\n",
        none.cpu, with.cpu, At(none.rttUs, 0.5), At(none.rttUs, 0.99), At(with.rttUs, 0.5),
        At(with.rttUs, 0.99), perSecond, connected);
    return 0;
}
