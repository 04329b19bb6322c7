#include "frame_io.h"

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
