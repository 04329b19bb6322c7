// SPDX-License-Identifier: MIT
// The web remote's request guard held against Qt's own HTTP server: whatever
// the bytes, every request the guard lets through must be one the server
// reads too, with the same method and the same body, and the server must then
// stand where the guard does (a request sent after them is read as the next
// one). The server runs in this process on loopback, reading one request per
// notification as it does behind the board's listener.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "request_guard.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Seen {
    QHttpServerRequest::Method method;
    QByteArray path;
    QByteArray body;
};

// Hands connections to the HTTP server and, as the board's listener does,
// gives each pipelined request a notification of its own.
class Server : public QTcpServer {
protected:
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto before = std::make_shared<qint64>(0);
        connect(socket, &QTcpSocket::readyRead, socket,
                [socket, before] { *before = socket->bytesAvailable(); });
        addPendingConnection(socket);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, before] {
            const qint64 left = socket->bytesAvailable();
            if (left > 0 && left < *before)
                QMetaObject::invokeMethod(
                    socket, [socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
        });
    }
};

struct Harness {
    Harness() {
        static int argc = 1;
        static char name[] = "fuzz_request_guard";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        http = new QHttpServer;
        http->setMissingHandler(
            [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                seen.push_back({request.method(), request.url().path().toUtf8(), request.body()});
                responder.write(QByteArray("ok"), QByteArray("text/plain"));
            });
        auto* tcp = new Server;
        tcp->listen(QHostAddress::LocalHost, 0);
        port = tcp->serverPort();
        http->bind(tcp);
    }
    QCoreApplication* app;
    QHttpServer* http;
    quint16 port = 0;
    std::vector<Seen> seen;
};

QHttpServerRequest::Method MethodOf(const std::string& method) {
    using M = QHttpServerRequest::Method;
    if (method == "GET") return M::Get;
    if (method == "PUT") return M::Put;
    if (method == "DELETE") return M::Delete;
    if (method == "POST") return M::Post;
    if (method == "HEAD") return M::Head;
    if (method == "OPTIONS") return M::Options;
    if (method == "PATCH") return M::Patch;
    if (method == "CONNECT") return M::Connect;
    return M::Unknown;
}

const QByteArray kSentinel = "GET /sentinel-of-the-fuzz-run HTTP/1.1\r\n\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    const std::string stream(reinterpret_cast<const char*>(data), size);

    glint::RequestGuard guard;
    std::vector<glint::RequestHead> heads;
    size_t cut = 0;  // the end of the last whole request the guard passes
    std::string_view rest(stream);
    for (;;) {
        const size_t begin = guard.Completed();
        const auto verdict = guard.Feed(rest);
        if (verdict == glint::RequestGuard::Verdict::Head) {
            const glint::RequestHead& head = guard.Head();
            // An upgrade leaves the HTTP server; what follows is not HTTP.
            if (QByteArray::fromStdString(head.Value("upgrade")).toLower().contains("websocket")) {
                cut = begin;
                break;
            }
            heads.push_back(head);
            continue;
        }
        cut = guard.Completed();
        break;
    }
    while (!heads.empty() && heads.back().bodyStart + heads.back().length > cut) heads.pop_back();
    if (heads.empty()) return 0;

    harness.seen.clear();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, harness.port);
    Check(socket.waitForConnected(5000));
    socket.write(QByteArray(stream.data(), qsizetype(cut)) + kSentinel);
    QElapsedTimer timer;
    timer.start();
    auto sentinelSeen = [&] {
        return !harness.seen.empty() && harness.seen.back().path == "/sentinel-of-the-fuzz-run";
    };
    while (!sentinelSeen() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        socket.readAll();
    }
    // The server read every request the guard passed, the same way, and then the sentinel.
    Check(sentinelSeen());
    Check(harness.seen.size() == heads.size() + 1);
    for (size_t i = 0; i < heads.size(); ++i) {
        const std::string body = stream.substr(heads[i].bodyStart, heads[i].length);
        Check(harness.seen[i].body == QByteArray::fromStdString(body));
        Check(harness.seen[i].method == MethodOf(heads[i].method));
    }
    socket.abort();
    QCoreApplication::processEvents();
    return 0;
}
