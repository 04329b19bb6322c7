// SPDX-License-Identifier: MIT
// The live panel mirror: every WebSocket the guard lets through gets the
// panel and the state at once and again after each change (changes within
// kMirrorBatchMs go out as one message); a mirror too far behind skips
// messages rather than holding the board's memory.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebSocketServer>
#include <memory>
#include <vector>

class QTcpSocket;
class QWebSocket;

namespace glint {

class CommandHub;

// Panel changes within this time go out as one mirror message.
inline constexpr int kMirrorBatchMs = 30;
// The page's heartbeat on the mirror: each ping is answered with the pong at
// once, so a page notices a silent network loss.
inline constexpr char kMirrorPing[] = "ping";
inline constexpr char kMirrorPong[] = R"({"pong":true})";

class WebMirror : public QObject {
    Q_OBJECT
public:
    explicit WebMirror(CommandHub& hub, QObject* parent = nullptr);
    ~WebMirror() override;

    // Takes a socket whose upgrade was allowed (its handshake still unread).
    void Take(QTcpSocket* socket);
    int Mirrors() const { return int(mirrors_.size()); }

private:
    void OnWebSocket();
    void AnswerPing(const QWebSocket* ws, const QString& text);
    void Schedule();
    void Send();
    QByteArray Message() const;

    CommandHub& hub_;
    struct Mirror {
        QPointer<QWebSocket> socket;
        qint64 unsent = 0;  // bytes handed to the socket, not yet written
    };
    std::vector<std::unique_ptr<Mirror>> mirrors_;
    // Takes the upgraded connections that the guard hands over (the HTTP
    // server's own upgrade path wants no handler of the request).
    QWebSocketServer webSockets_{QString(), QWebSocketServer::NonSecureMode};
    QTimer timer_;
    QByteArray last_;
};

}  // namespace glint
