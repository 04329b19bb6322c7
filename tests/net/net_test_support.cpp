// SPDX-License-Identifier: MIT
#include "net_test_support.h"

#include <QHostAddress>

#include "frame_io.h"
#include "protocol.h"

namespace glint::test {

// Accepts clients on a free loopback port and works through Qt signals, so nothing happens until
// the test lets events run. A client that is kept replaces the one before as the target of Send
// and CloseClient, and starts the recorded bytes and frames afresh.
RawServer::RawServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            ++connections;
            if (closeAtOnce_) {
                ResetConnection(*socket);  // as the board refuses: unread, with a reset
                socket->deleteLater();
                continue;
            }
            client_ = socket;
            clientClosed = false;
            raw.clear();
            frames.clear();
            reader_ = FrameReader();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                const QByteArray bytes = socket->readAll();
                raw += bytes;
                // One read may finish several frames or none, so replies go to those added by this
                // read.
                const size_t before = frames.size();
                reader_.Feed(std::string_view(bytes.constData(), bytes.size()), frames);
                for (size_t i = before; i < frames.size(); ++i)
                    if (autoReply_ && IsAnswered(DecodeCommand(frames[i]).kind))
                        Send(std::string(kReplyOk));
            });
            connect(socket, &QTcpSocket::disconnected, this, [this] { clientClosed = true; });
        }
    });
}

void RawServer::Send(const std::string& text) {
    const std::string frame = EncodeFrame(text).value();
    client_->write(frame.data(), static_cast<qint64>(frame.size()));
    client_->flush();
}

void RawServer::CloseClient() {
    client_->close();
    // Set at once, since the disconnected signal can come later while written bytes are still
    // queued.
    clientClosed = true;
}

}  // namespace glint::test
