#include "accepted_socket.h"

#include <QPointer>
#include <QTcpSocket>
#include <vector>

#include "frame_io.h"

namespace glint {

CAcceptedSocket::CAcceptedSocket(QObject* parent) : QObject(parent) {}

CAcceptedSocket::~CAcceptedSocket() { Drop(false); }

void CAcceptedSocket::Attach(QTcpSocket* socket, int id, quint64 connection) {
    Drop(true);
    socket_ = socket;
    socket_->setParent(this);
    id_ = id;
    connection_ = connection;
    reader_ = FrameReader();
    SetLowDelay(*socket_);
    connect(socket_, &QTcpSocket::readyRead, this, &CAcceptedSocket::OnReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &CAcceptedSocket::CheckSocket);
    // Bytes that arrived before the accept have no readyRead of their own.
    if (socket_->bytesAvailable() > 0 || socket_->state() != QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(
            this,
            [this, connection] {
                if (socket_ && connection_ == connection) CheckSocket();
            },
            Qt::QueuedConnection);
}

bool CAcceptedSocket::SendText(quint64 connection, std::string_view text) {
    return socket_ && connection_ == connection && WriteFrame(*socket_, text);
}

void CAcceptedSocket::Close() { Drop(true); }

void CAcceptedSocket::OnReadyRead() { DeliverAvailable(); }

bool CAcceptedSocket::DeliverAvailable() {
    if (!socket_) return false;
    std::vector<std::string> frames;
    const bool ok = ReadFrames(*socket_, reader_, frames);
    QPointer<CAcceptedSocket> self(this);
    const quint64 connection = connection_;
    for (const auto& text : frames) {
        emit Received(id_, connection,
                      QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        if (!self || !socket_ || connection_ != connection) return false;
    }
    if (!ok) {
        Drop(true);  // a bad header ends only this connection
        return false;
    }
    return true;
}

void CAcceptedSocket::CheckSocket() {
    // Texts that came just before a close still count.
    if (!DeliverAvailable()) return;
    if (socket_->state() != QAbstractSocket::ConnectedState) Drop(true);
}

void CAcceptedSocket::Drop(bool notify) {
    if (!socket_) return;
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
    socket->flush();
    socket->abort();
    socket->deleteLater();
    if (notify) emit Closed(id_, connection_);
}

}  // namespace glint
