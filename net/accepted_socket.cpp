// SPDX-License-Identifier: MIT
#include "accepted_socket.h"

#include <QPointer>
#include <QTcpSocket>
#include <vector>

#include "frame_io.h"
#include "peer_address.h"

namespace glint {

const char* CloseReasonText(CloseReason reason) {
    switch (reason) {
        case CloseReason::PeerClosed:
            return "closed by the client";
        case CloseReason::BadFrame:
            return "closed: frame too long";
        case CloseReason::Flood:
            return "closed: flood (too many frames waiting)";
        case CloseReason::HalfFrame:
            return "closed: half frame (not completed in time)";
        case CloseReason::GaveWay:
            return "closed: silent longest, place given to a new connection";
        case CloseReason::ListenerEnded:
            return "closed: listener stopped";
        case CloseReason::NoLongerAllowed:
            return "closed: not allowed";
    }
    return "closed";
}

CAcceptedSocket::CAcceptedSocket(QObject* parent) : QObject(parent) {
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] {
        // Texts already here count; only a frame still unfinished ends it.
        if (DeliverAvailable() && reader_.InFrame()) Drop(true, CloseReason::HalfFrame);
    });
}

CAcceptedSocket::~CAcceptedSocket() { Drop(false, CloseReason::ListenerEnded); }

void CAcceptedSocket::Attach(QTcpSocket* socket, int id, quint64 connection) {
    Drop(true, CloseReason::ListenerEnded);
    socket_ = socket;
    socket_->setParent(this);
    id_ = id;
    connection_ = connection;
    reader_ = FrameReader();
    heard_.start();
    peerAddress_ = socket_->peerAddress();
    peer_ = PeerText(peerAddress_);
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

void CAcceptedSocket::Close(CloseReason reason) { Drop(true, reason); }

void CAcceptedSocket::OnReadyRead() { DeliverAvailable(); }

bool CAcceptedSocket::DeliverAvailable() {
    if (!socket_) return false;
    std::vector<std::string> frames;
    const qint64 before = socket_->bytesAvailable();
    const bool ok = ReadFrames(*socket_, reader_, frames);
    if (before > 0) heard_.start();
    const int empty = static_cast<int>(reader_.TakeEmptyFrames());
    // The limit runs from the start of the frame left unfinished: restarted
    // whenever an earlier one completed, left running while the same one
    // trickles in.
    if (!reader_.InFrame())
        frameTimer_.stop();
    else if (!frameTimer_.isActive() || !frames.empty() || empty > 0)
        frameTimer_.start(frameLimitMs_);
    QPointer<CAcceptedSocket> self(this);
    const quint64 connection = connection_;
    for (const auto& text : frames) {
        emit Received(id_, connection,
                      QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        if (!self || !socket_ || connection_ != connection) return false;
    }
    if (empty > 0) {
        emit EmptyFrames(id_, connection, empty);
        if (!self || !socket_ || connection_ != connection) return false;
    }
    if (!ok) {
        Drop(true, CloseReason::BadFrame);  // a bad header ends only this connection
        return false;
    }
    return true;
}

void CAcceptedSocket::CheckSocket() {
    // Texts that came just before a close still count.
    if (!DeliverAvailable()) return;
    if (socket_->state() != QAbstractSocket::ConnectedState) Drop(true, CloseReason::PeerClosed);
}

void CAcceptedSocket::Drop(bool notify, CloseReason reason) {
    frameTimer_.stop();
    if (!socket_) return;
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
    socket->flush();
    socket->abort();
    socket->deleteLater();
    if (notify) emit Closed(id_, connection_, reason);
}

}  // namespace glint
