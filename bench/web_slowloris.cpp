// SPDX-License-Identifier: MIT
// The web remote under a slow-head attack: Glint_board in server mode, 64
// connections from 127.0.0.2-127.0.0.9 without a password, each sending one
// byte of an endless request head a second (and coming back at once when
// closed), while a logged-in client on 127.0.0.1 asks GET /api/state every
// 100 ms, by turns on a connection it keeps and on a new one. Measured first
// without the attackers, then with them.
//
//   web_slowloris --board PATH [--seconds 30]
//
// Prints one line: answers_none=... median_none_ms=... p99_none_ms=...
// max_none_ms=... answers_attack=... unanswered_attack=... median_attack_ms=...
// p99_attack_ms=... max_attack_ms=... within_50ms_attack=... (the share of
// answers that came within 50 ms).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "web_board.h"

namespace {

using glint::bench::Pump;

// Sends one byte of a head that never ends, once a second; back at once when closed.
class Dripper : public QObject {
public:
    Dripper(int port, const QString& from) : port_(port), from_(from) { Open(); }
    void Drip() {
        if (socket_->state() == QAbstractSocket::ConnectedState) socket_->write(QByteArray(1, 'x'));
    }

private:
    void Open() {
        socket_ = std::make_unique<QTcpSocket>();
        socket_->bind(QHostAddress(from_));
        connect(socket_.get(), &QTcpSocket::readyRead, this, [this] { socket_->readAll(); });
        connect(socket_.get(), &QTcpSocket::disconnected, this,
                [this] { QTimer::singleShot(0, this, [this] { Open(); }); });
        connect(socket_.get(), &QTcpSocket::errorOccurred, this, [this] {
            if (socket_->state() == QAbstractSocket::UnconnectedState)
                QTimer::singleShot(10, this, [this] { Open(); });
        });
        socket_->connectToHost(QHostAddress::LocalHost, quint16(port_));
        socket_->write("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    int port_;
    QString from_;
    std::unique_ptr<QTcpSocket> socket_;
};

// The logged-in phone: a request every 100 ms, by turns kept and new connections.
class Probe : public QObject {
public:
    Probe(int port, QByteArray cookie) : port_(port), cookie_(std::move(cookie)) {}
    void Ask() {
        if (waiting_) {
            ++unanswered_;  // still waiting after 100 ms: counted, and asked anew
            current_->abort();
        }
        const bool fresh =
            turn_++ % 2 == 1 || !kept_ || kept_->state() != QAbstractSocket::ConnectedState;
        if (fresh) {
            owned_ = std::make_unique<QTcpSocket>();
            current_ = owned_.get();
            Watch(current_);
            current_->connectToHost(QHostAddress::LocalHost, quint16(port_));
            if (!kept_ || kept_->state() != QAbstractSocket::ConnectedState)
                kept_ = std::move(owned_);
        } else {
            current_ = kept_.get();
        }
        in_.clear();
        waiting_ = true;
        clock_.start();
        current_->write("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n" + cookie_ + "\r\n\r\n");
    }
    std::vector<double> ms;
    int unanswered_ = 0;

private:
    void Watch(QTcpSocket* socket) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket != current_) {
                socket->readAll();
                return;
            }
            in_ += socket->readAll();
            const qsizetype end = in_.indexOf("\r\n\r\n");
            if (end < 0) return;
            const qsizetype at = in_.toLower().indexOf("content-length:");
            const qsizetype length =
                at < 0 ? 0
                       : in_.mid(at + 15, in_.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (in_.size() < end + 4 + length || !waiting_) return;
            waiting_ = false;
            ms.push_back(double(clock_.nsecsElapsed()) / 1e6);
        });
    }
    int port_;
    QByteArray cookie_;
    std::unique_ptr<QTcpSocket> kept_, owned_;
    QTcpSocket* current_ = nullptr;
    QByteArray in_;
    QElapsedTimer clock_;
    bool waiting_ = false;
    int turn_ = 0;
};

struct Figures {
    size_t answers = 0;
    int unanswered = 0;
    double median = -1, p99 = -1, max = -1, within50 = 0;
};

Figures Measure(int port, const QByteArray& cookie, int seconds) {
    Probe probe(port, cookie);
    QTimer ask;
    QObject::connect(&ask, &QTimer::timeout, &probe, [&probe] { probe.Ask(); });
    ask.start(100);
    Pump(seconds * 1000);
    ask.stop();
    Pump(200);
    std::vector<double> v = probe.ms;
    std::sort(v.begin(), v.end());
    Figures f;
    f.answers = v.size();
    f.unanswered = probe.unanswered_;
    if (!v.empty()) {
        f.median = v[v.size() / 2];
        f.p99 = v[std::min(v.size() - 1, size_t(0.99 * double(v.size())))];
        f.max = v.back();
        f.within50 = double(std::count_if(v.begin(), v.end(), [](double x) { return x <= 50; })) /
                     double(v.size());
    }
    return f;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString board;
    int seconds = 30;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--board")
            board = args[i + 1];
        else if (args[i] == "--seconds")
            seconds = args[i + 1].toInt();
    }
    if (board.isEmpty()) {
        std::fprintf(stderr, "usage: web_slowloris --board PATH [--seconds S]\n");
        return 2;
    }
    glint::bench::WebBoard glint;
    if (!glint.Start(board, {}, /*quiet=*/true)) return 1;
    const int web = glint.web;
    const QByteArray password = glint::bench::kBenchPassword;

    // Log in once, as the phone's browser does.
    QByteArray cookie;
    for (int i = 0; i < 100 && cookie.isEmpty(); ++i) {
        QTcpSocket login;
        login.connectToHost(QHostAddress::LocalHost, quint16(web));
        if (!login.waitForConnected(200)) {
            Pump(100);
            continue;
        }
        const QByteArray body = "password=" + password;
        login.write(
            "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
            "application/x-www-form-urlencoded\r\n"
            "Content-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray answer;
        for (int w = 0; w < 50 && !answer.contains("\r\n\r\n"); ++w) {
            login.waitForReadyRead(100);
            answer += login.readAll();
        }
        const qsizetype at = answer.indexOf("Set-Cookie: ");
        if (at >= 0) cookie = "Cookie: " + answer.mid(at + 12, answer.indexOf(';', at) - at - 12);
    }
    if (cookie.isEmpty()) return 1;

    const Figures none = Measure(web, cookie, seconds);
    std::vector<std::unique_ptr<Dripper>> drippers;
    for (int i = 0; i < 64; ++i)
        drippers.push_back(
            std::make_unique<Dripper>(web, QStringLiteral("127.0.0.%1").arg(2 + i % 8)));
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (auto& d : drippers) d->Drip();
    });
    drip.start(1000);
    Pump(2000);
    const Figures attack = Measure(web, cookie, seconds);

    std::printf(
        "answers_none=%zu median_none_ms=%.2f p99_none_ms=%.2f max_none_ms=%.2f answers_attack=%zu "
        "unanswered_attack=%d median_attack_ms=%.2f p99_attack_ms=%.2f max_attack_ms=%.2f "
        "within_50ms_attack=%.4f\n",
        none.answers, none.median, none.p99, none.max, attack.answers, attack.unanswered,
        attack.median, attack.p99, attack.max, attack.within50);
    return 0;
}
