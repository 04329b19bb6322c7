// SPDX-License-Identifier: MIT
#include "frame_reader.h"

#include <algorithm>
#include <cstring>

namespace glint {

std::optional<std::string> EncodeFrame(std::string_view text) {
    if (text.size() > kMaxFrameText) return std::nullopt;
    const size_t length = text.size() + 1;
    std::string frame;
    frame.reserve(kFrameHeaderSize + length);
    frame.push_back(static_cast<char>(length >> 8));
    frame.push_back(static_cast<char>(length & 0xFF));
    frame.append(text);
    frame.push_back('\0');
    return frame;
}

bool FrameReader::Feed(std::string_view bytes, std::vector<std::string>& frames) {
    size_t pos = 0;
    while (!failed_ && pos < bytes.size()) {
        if (expected_ == 0) {
            header_[headerHave_++] = static_cast<uint8_t>(bytes[pos++]);
            if (headerHave_ < kFrameHeaderSize) continue;
            headerHave_ = 0;
            const size_t length = static_cast<size_t>(header_[0]) << 8 | header_[1];
            if (length > kMaxFrameLength) {
                failed_ = true;
                break;
            }
            expected_ = length;  // 0: an empty frame, nothing to deliver
            received_ = 0;
            if (length == 0) ++emptyFrames_;
            continue;
        }
        const size_t take = std::min(expected_ - received_, bytes.size() - pos);
        std::memcpy(buffer_.data() + received_, bytes.data() + pos, take);
        received_ += take;
        pos += take;
        if (received_ == expected_) {
            const char* end = static_cast<const char*>(std::memchr(buffer_.data(), 0, expected_));
            frames.emplace_back(buffer_.data(), end ? end - buffer_.data() : expected_);
            expected_ = 0;
            received_ = 0;
        }
    }
    return !failed_;
}

}  // namespace glint
