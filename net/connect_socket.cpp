// SPDX-License-Identifier: MIT
#include "connect_socket.h"

#include <QPointer>
#include <QTcpSocket>
#include <vector>

#include "frame_io.h"

namespace glint {

CConnectSocket::CConnectSocket(QObject* parent) : QObject(parent) {
    connectTimer_.setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this, &CConnectSocket::OnConnectFailed);
}

CConnectSocket::~CConnectSocket() { Drop(false); }

void CConnectSocket::ConnectServer(int port, const QString& host) {
    Drop(false);
    id_ = port;
    reader_ = FrameReader();
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, &CConnectSocket::OnConnected);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        if (!connected_) OnConnectFailed();
    });
    connect(socket_, &QTcpSocket::readyRead, this, &CConnectSocket::OnReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &CConnectSocket::OnDisconnected);
    connect(socket_, &QTcpSocket::bytesWritten, this, &CConnectSocket::OnBytesWritten);
    connectTimer_.start(kConnectTimeoutMs);
    socket_->connectToHost(host.isEmpty() ? QString::fromLatin1(kDefaultHost) : host,
                           static_cast<quint16>(port));
}

void CConnectSocket::OnConnected() {
    connectTimer_.stop();
    SetLowDelay(*socket_);
    connected_ = true;
    emit ConnectFinished(id_, true);
}

void CConnectSocket::OnConnectFailed() {
    if (!socket_ || connected_) return;
    Drop(false);
    emit ConnectFinished(id_, false);
}

bool CConnectSocket::SendText(std::string_view text) {
    return connected_ && WriteFrame(*socket_, text);
}

void CConnectSocket::Close() { Drop(false); }

bool CConnectSocket::IsConnected() const { return connected_; }

qintptr CConnectSocket::SocketDescriptor() const {
    return connected_ ? socket_->socketDescriptor() : -1;
}

qint64 CConnectSocket::BytesToWrite() const { return socket_ ? socket_->bytesToWrite() : 0; }

void CConnectSocket::OnReadyRead() { DeliverAvailable(); }

bool CConnectSocket::DeliverAvailable() {
    if (!connected_) return false;
    std::vector<std::string> frames;
    const bool ok = ReadFrames(*socket_, reader_, frames);
    QPointer<CConnectSocket> self(this);
    QTcpSocket* socket = socket_;
    for (const auto& text : frames) {
        emit Received(id_, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        // The owner may have closed, reconnected or deleted us from its handler.
        if (!self || socket_ != socket) return false;
    }
    if (!ok) {
        Drop(true);
        return false;
    }
    return true;
}

void CConnectSocket::OnDisconnected() {
    // Texts that came just before the close still count.
    if (DeliverAvailable()) Drop(true);
}

void CConnectSocket::OnBytesWritten() {
    if (socket_ && socket_->bytesToWrite() == 0) emit AllWritten(id_);
}

void CConnectSocket::Drop(bool notify) {
    connectTimer_.stop();
    const bool wasConnected = connected_;
    connected_ = false;
    if (socket_) {
        QTcpSocket* socket = socket_;
        socket_ = nullptr;
        socket->disconnect(this);
        socket->flush();
        socket->abort();
        socket->deleteLater();
    }
    if (notify && wasConnected) emit Closed(id_);
}

}  // namespace glint
