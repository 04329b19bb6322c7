// SPDX-License-Identifier: MIT
#include "frame_io.h"

#include <sys/socket.h>

#include <array>

namespace glint {

bool WriteFrame(QTcpSocket& socket, std::string_view text) {
    if (socket.state() != QAbstractSocket::ConnectedState) return false;
    const auto frame = EncodeFrame(text);
    if (!frame) return false;
    const qint64 size = static_cast<qint64>(frame->size());
    if (socket.write(frame->data(), size) != size) return false;
    socket.flush();
    return true;
}

bool ReadFrames(QTcpSocket& socket, FrameReader& reader, std::vector<std::string>& frames) {
    std::array<char, 4096> chunk;
    for (;;) {
        const qint64 n = socket.read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (n <= 0) break;
        if (!reader.Feed(std::string_view(chunk.data(), static_cast<size_t>(n)), frames))
            return false;
    }
    return true;
}

void SetLowDelay(QTcpSocket& socket) { socket.setSocketOption(QAbstractSocket::LowDelayOption, 1); }

}  // namespace glint

namespace glint {

void ResetConnection(QTcpSocket& socket) {
    const linger now{1, 0};
    setsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &now,
               sizeof now);
    socket.abort();
}

}  // namespace glint
