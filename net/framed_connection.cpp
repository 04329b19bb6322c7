// SPDX-License-Identifier: MIT
#include "framed_connection.h"

#include <sys/socket.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <utility>

#include "frame_io.h"

namespace glint {
namespace {

// Sockets closing in order, oldest first (GUI thread only).
std::deque<QTcpSocket*>& LingeringSockets() {
    static std::deque<QTcpSocket*> sockets;
    return sockets;
}

void Forget(QTcpSocket* socket) {
    auto& lingering = LingeringSockets();
    lingering.erase(std::remove(lingering.begin(), lingering.end(), socket), lingering.end());
}

void Cut(QTcpSocket* socket) {
    Forget(socket);
    socket->abort();
    socket->deleteLater();
}

// Makes room for one more socket closing in order.
void ResetOldestPastLimit() {
    auto& lingering = LingeringSockets();
    while (lingering.size() >= size_t(FramedConnection::kMaxLingering)) {
        QTcpSocket* oldest = lingering.front();
        lingering.pop_front();
        ResetConnection(*oldest);
        oldest->deleteLater();
    }
}

// Lets a socket the owner has given up finish on its own. Its write buffer is
// sent, then the write side is shut (the peer sees the end after the last
// byte); what the peer sends meanwhile is read and dropped, since a close with
// unread bytes would turn into a reset that can throw away what is still in
// flight. The socket goes once the peer has closed too, or after kLingerMs.
void CloseInOrder(QTcpSocket* socket) {
    QObject* keeper = QCoreApplication::instance();
    socket->setParent(keeper && keeper->thread() == socket->thread() ? keeper : nullptr);
    auto cut = [socket] { Cut(socket); };
    if (socket->state() != QAbstractSocket::ConnectedState) {
        cut();  // nothing can leave any more
        return;
    }
    ResetOldestPastLimit();
    LingeringSockets().push_back(socket);
    QObject::connect(socket, &QObject::destroyed, [socket] { Forget(socket); });
    socket->readAll();
    // A reset can close the socket before a queued readyRead arrives; reading
    // then would only print Qt's "device not open" on standard error.
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket] {
        if (socket->isOpen()) socket->readAll();
    });
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, cut);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, cut);
    auto shutWrite = [socket] {
        if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState)
            ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
    };
    QObject::connect(socket, &QIODevice::bytesWritten, socket, shutWrite);
    QTimer::singleShot(FramedConnection::kLingerMs, socket, cut);
    socket->flush();
    shutWrite();
}

}  // namespace

void FramedConnection::Attach(QTcpSocket* socket) {
    Close();
    socket_ = socket;
    socket_->setParent(owner_);
    reader_ = FrameReader();
}

bool FramedConnection::Send(std::string_view text) { return socket_ && WriteFrame(*socket_, text); }

FramedConnection::Arrived FramedConnection::ReadAvailable() {
    Arrived arrived;
    if (!socket_ || !socket_->isOpen()) return arrived;
    arrived.badFrame = !ReadFrames(*socket_, reader_, arrived.texts);
    arrived.emptyFrames = reader_.TakeEmptyFrames();
    return arrived;
}

bool FramedConnection::Deliver(const std::vector<std::string>& texts,
                               const std::function<void(const QByteArray&)>& deliver) const {
    const Watch watch = WatchOpen();
    for (const std::string& text : texts) {
        if (!watch.Holds()) return false;
        deliver(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    }
    return watch.Holds();
}

void FramedConnection::Close(CloseMode mode) {
    ++generation_;
    if (!socket_) return;
    QTcpSocket* socket = std::exchange(socket_, nullptr);
    socket->disconnect(owner_);
    if (mode == CloseMode::Reset) {
        ResetConnection(*socket);
        socket->deleteLater();
        return;
    }
    CloseInOrder(socket);
}

int FramedConnection::Lingering() { return int(LingeringSockets().size()); }

}  // namespace glint
