// SPDX-License-Identifier: MIT
// One framed connection on a QTcpSocket, the part the client end and the
// board's accepted end share: frames read from the socket and handed to the
// owner one by one, stopping as soon as a handler ended the connection (or
// deleted the owner), and a close that lets bytes already written leave.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame_reader.h"

namespace glint {

class FramedConnection {
public:
    // How long a closed connection may take to hand its last bytes to a peer
    // that does not read them, before it is cut.
    static constexpr int kLingerMs = 10000;
    // Connections of this process closing in order at once; past it the
    // oldest is reset, so peers that never close cannot pile up sockets.
    static constexpr int kMaxLingering = 16;

    // How a connection ends: in order for a peer that did nothing wrong (its
    // last replies still leave), a reset for one closed for a fault (nothing
    // more of it is read, its socket goes at once).
    enum class CloseMode { InOrder, Reset };

    // owner: the object whose handlers receive the texts; it parents the socket.
    explicit FramedConnection(QObject& owner) : owner_(&owner) {}
    ~FramedConnection() { Close(); }
    FramedConnection(const FramedConnection&) = delete;
    FramedConnection& operator=(const FramedConnection&) = delete;

    // Takes over a socket (connecting or connected), a new frame stream.
    void Attach(QTcpSocket* socket);
    QTcpSocket* Socket() const { return socket_; }
    bool IsOpen() const { return socket_ != nullptr; }
    // Whether a frame has begun and not yet completed.
    bool InFrame() const { return reader_.InFrame(); }
    // Whether a frame with a text has begun (not an empty frame).
    bool InText() const { return reader_.InText(); }

    // One frame; false when closed, not connected or the text is too long.
    bool Send(std::string_view text);

    // What one read brought.
    struct Arrived {
        std::vector<std::string> texts;
        size_t emptyFrames = 0;  // length-0 frames among them (not in texts)
        bool badFrame = false;   // a header no endpoint accepts; texts before it are kept
    };
    Arrived ReadAvailable();

    // Whether the connection watched is still this one's open connection and
    // its owner still exists; a handler may have closed, replaced or deleted.
    class Watch {
    public:
        bool Holds() const { return owner_ && connection_->generation_ == generation_; }

    private:
        friend class FramedConnection;
        Watch(QObject* owner, const FramedConnection* connection, quint64 generation)
            : owner_(owner), connection_(connection), generation_(generation) {}
        QPointer<QObject> owner_;
        const FramedConnection* connection_;
        quint64 generation_;
    };
    Watch WatchOpen() const { return Watch(owner_, this, generation_); }

    // Hands each text to deliver; false as soon as the connection it came on
    // is no longer open (touch nothing of the owner then).
    bool Deliver(const std::vector<std::string>& texts,
                 const std::function<void(const QByteArray&)>& deliver) const;

    // Ends the connection: the owner hears nothing more from it. In order:
    // bytes already written still leave, then the socket closes in order (or
    // is cut after kLingerMs when the peer takes nothing). Reset: at once.
    void Close(CloseMode mode = CloseMode::InOrder);

    // Sockets of this process still closing in order.
    static int Lingering();

private:
    QObject* owner_;
    QTcpSocket* socket_ = nullptr;
    FrameReader reader_;
    quint64 generation_ = 0;
};

}  // namespace glint
