// SPDX-License-Identifier: MIT
#include "connect_socket.h"

#include <QTcpSocket>

#include "frame_io.h"

namespace glint {

CConnectSocket::CConnectSocket(QObject* parent) : QObject(parent) {
    connectTimer_.setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this, &CConnectSocket::OnConnectFailed);
}

CConnectSocket::~CConnectSocket() { Drop(false); }

void CConnectSocket::ConnectServer(int port, const QString& host) {
    Drop(false);
    auto* socket = new QTcpSocket;
    connection_.Attach(socket);
    connect(socket, &QTcpSocket::connected, this, &CConnectSocket::OnConnected);
    connect(socket, &QTcpSocket::errorOccurred, this, [this] {
        if (!connected_) OnConnectFailed();
    });
    connect(socket, &QTcpSocket::readyRead, this, &CConnectSocket::DeliverAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &CConnectSocket::OnDisconnected);
    connect(socket, &QTcpSocket::bytesWritten, this, &CConnectSocket::OnBytesWritten);
    connectTimer_.start(kConnectTimeoutMs);
    socket->connectToHost(host.isEmpty() ? QString::fromLatin1(kDefaultHost) : host,
                          static_cast<quint16>(port));
}

void CConnectSocket::OnConnected() {
    connectTimer_.stop();
    SetLowDelay(*connection_.Socket());
    connected_ = true;
    emit ConnectFinished(this, true);
}

void CConnectSocket::OnConnectFailed() {
    if (!connection_.IsOpen() || connected_) return;
    Drop(false);
    emit ConnectFinished(this, false);
}

bool CConnectSocket::SendText(std::string_view text) {
    return connected_ && connection_.Send(text);
}

void CConnectSocket::Close() { Drop(false); }

bool CConnectSocket::IsConnected() const { return connected_; }

qintptr CConnectSocket::SocketDescriptor() const {
    return connected_ ? connection_.Socket()->socketDescriptor() : -1;
}

qint64 CConnectSocket::BytesToWrite() const {
    return connection_.IsOpen() ? connection_.Socket()->bytesToWrite() : 0;
}

bool CConnectSocket::DeliverAvailable() {
    if (!connected_) return false;
    const FramedConnection::Arrived arrived = connection_.ReadAvailable();
    // The owner may close, reconnect or delete us from its handler.
    if (!connection_.Deliver(arrived.texts,
                             [this](const QByteArray& text) { emit Received(this, text); }))
        return false;
    if (arrived.badFrame) {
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
    if (connection_.IsOpen() && connection_.Socket()->bytesToWrite() == 0) emit AllWritten(this);
}

void CConnectSocket::Drop(bool notify) {
    connectTimer_.stop();
    const bool wasConnected = connected_;
    connected_ = false;
    connection_.Close();
    if (notify && wasConnected) emit Closed(this);
}

}  // namespace glint
