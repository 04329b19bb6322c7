// The signboard's end of one accepted connection; the listener holds several.
// Each alternates between idle and connected; each connection gets a new
// serial number so that a reply can be addressed to the connection its command
// came from and is dropped once that connection has gone, never handed to the
// next client.
#pragma once

#include <QByteArray>
#include <QObject>
#include <string_view>

#include "frame_reader.h"

class QTcpSocket;

namespace glint {

class CAcceptedSocket : public QObject {
    Q_OBJECT

public:
    explicit CAcceptedSocket(QObject* parent = nullptr);
    ~CAcceptedSocket() override;

    // One frame, only while connection is still the open one; false when it
    // has gone or the text is too long.
    bool SendText(quint64 connection, std::string_view text);

    // Ends the open connection (e.g. a client that floods the signboard); Closed follows.
    void Close();

    bool IsConnected() const { return socket_ != nullptr; }
    // Serial number of the open connection; 0 while idle.
    quint64 Connection() const { return socket_ ? connection_ : 0; }
    int Id() const { return id_; }

    // Takes over a freshly accepted socket as connection number `connection`.
    void Attach(QTcpSocket* socket, int id, quint64 connection);

signals:
    void Received(int id, quint64 connection, const QByteArray& text);
    // The connection ended: closed by the peer, by a protocol error or by Close().
    void Closed(int id, quint64 connection);

private:
    void OnReadyRead();
    bool DeliverAvailable();
    // Delivers waiting texts, then ends the connection if the peer has gone.
    void CheckSocket();
    void Drop(bool notify);

    QTcpSocket* socket_ = nullptr;
    FrameReader reader_;
    int id_ = 0;
    quint64 connection_ = 0;
};

}  // namespace glint
