// SPDX-License-Identifier: MIT
#include "wire_client.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QThread>

#include "free_port.h"

namespace glint::e2e {

// Blocks the calling thread on one loopback socket. After Connect succeeds, sends push framed or
// raw bytes out, and Receive passes arriving bytes to the frame reader, which puts completed
// frames in a queue handed out oldest first. One read can complete several frames, so the queue
// keeps the surplus for later calls.
bool WireClient::Connect(int port, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // The board may still be starting: retry until its listener is up.
    while (t.elapsed() < timeoutMs) {
        socket_.abort();
        socket_.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket_.waitForConnected(1000)) {
            socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

bool WireClient::SendFrame(const std::string& text) {
    auto frame = EncodeFrame(text);
    if (!frame) return false;
    return SendRaw(QByteArray(frame->data(), qsizetype(frame->size())));
}

bool WireClient::SendRaw(const QByteArray& bytes) {
    if (socket_.write(bytes) != bytes.size()) return false;
    // waitForBytesWritten also returns false when nothing is left to write, so an empty write
    // buffer counts as success.
    return socket_.waitForBytesWritten(5000) || socket_.bytesToWrite() == 0;
}

bool WireClient::Receive(std::string& text, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (pending_.empty()) {
        // The limit covers the whole call: with 500 ms given and 180 ms gone, the next wait gets
        // 320 ms.
        int left = timeoutMs - int(t.elapsed());
        if (left <= 0) return false;
        if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(left)) return false;
        QByteArray bytes = socket_.readAll();
        reader_.Feed(std::string_view(bytes.constData(), size_t(bytes.size())), pending_);
    }
    text = pending_.front();
    pending_.erase(pending_.begin());
    return true;
}

// waitMs starts afresh for each frame, so steady traffic can prolong the call.
std::vector<std::string> WireClient::Drain(int waitMs) {
    std::vector<std::string> frames;
    std::string text;
    while (Receive(text, waitMs)) frames.push_back(text);
    return frames;
}

void WireClient::Close() {
    socket_.disconnectFromHost();
    if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.waitForDisconnected(2000);
}

int FreePort() { return testing::FreePort(); }

}  // namespace glint::e2e
