// SPDX-License-Identifier: MIT
#include "accepted_socket.h"

#include <QTcpSocket>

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
        case CloseReason::AddressShare:
            return "closed: its address held more than 4 places, one given to another address";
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
        if (DeliverAvailable() && framed_.InFrame()) Drop(true, CloseReason::HalfFrame);
    });
}

CAcceptedSocket::~CAcceptedSocket() { Drop(false, CloseReason::ListenerEnded); }

void CAcceptedSocket::Attach(QTcpSocket* socket, quint64 connection) {
    Drop(true, CloseReason::ListenerEnded);
    framed_.Attach(socket);
    connection_ = connection;
    heard_.start();
    peerAddress_ = socket->peerAddress();
    peer_ = PeerText(peerAddress_);
    SetLowDelay(*socket);
    connect(socket, &QTcpSocket::readyRead, this, &CAcceptedSocket::DeliverAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &CAcceptedSocket::CheckSocket);
    // Bytes that arrived before the accept have no readyRead of their own.
    if (socket->bytesAvailable() > 0 || socket->state() != QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(
            this,
            [this, connection] {
                if (framed_.IsOpen() && connection_ == connection) CheckSocket();
            },
            Qt::QueuedConnection);
}

bool CAcceptedSocket::SendText(quint64 connection, std::string_view text) {
    return framed_.IsOpen() && connection_ == connection && framed_.Send(text);
}

void CAcceptedSocket::Close(CloseReason reason) { Drop(true, reason); }

bool CAcceptedSocket::DeliverAvailable() {
    if (!framed_.IsOpen()) return false;
    const FramedConnection::Arrived arrived = framed_.ReadAvailable();
    // Only a command counts as speaking: a stream of empty frames must not
    // keep a place for ever.
    if (!arrived.texts.empty() || framed_.InText()) heard_.start();
    const int empty = static_cast<int>(arrived.emptyFrames);
    // The limit runs from the start of the frame left unfinished: restarted
    // whenever an earlier one completed, left running while the same one
    // trickles in.
    if (!framed_.InFrame())
        frameTimer_.stop();
    else if (!frameTimer_.isActive() || !arrived.texts.empty() || empty > 0)
        frameTimer_.start(frameLimitMs_);
    const quint64 connection = connection_;
    const FramedConnection::Watch watch = framed_.WatchOpen();
    if (!framed_.Deliver(arrived.texts, [this, connection](const QByteArray& text) {
            emit Received(connection, text);
        }))
        return false;
    if (empty > 0) {
        emit EmptyFrames(connection, empty);
        if (!watch.Holds()) return false;
    }
    if (arrived.badFrame) {
        Drop(true, CloseReason::BadFrame);  // a bad header ends only this connection
        return false;
    }
    return true;
}

void CAcceptedSocket::CheckSocket() {
    // Texts that came just before a close still count.
    if (!DeliverAvailable()) return;
    if (framed_.Socket()->state() != QAbstractSocket::ConnectedState)
        Drop(true, CloseReason::PeerClosed);
}

bool ClosesInOrder(CloseReason reason) {
    // Only a client that did nothing wrong gets its last bytes delivered;
    // one cut for a fault is reset and never read again.
    return reason == CloseReason::PeerClosed || reason == CloseReason::ListenerEnded;
}

void CAcceptedSocket::Drop(bool notify, CloseReason reason) {
    frameTimer_.stop();
    if (!framed_.IsOpen()) return;
    framed_.Close(ClosesInOrder(reason) ? FramedConnection::CloseMode::InOrder
                                        : FramedConnection::CloseMode::Reset);
    if (notify) emit Closed(connection_, reason);
}

}  // namespace glint
