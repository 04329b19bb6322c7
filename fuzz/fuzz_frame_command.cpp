// SPDX-License-Identifier: MIT
// FrameReader and the command decoder on arbitrary bytes from a peer. The first
// byte picks how the stream is cut into reads; the rest is the stream. Checks:
// frames never exceed their buffer, every frame is decoded without fault, and
// re-encoding the decoded frames reads back to the same texts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frame_reader.h"
#include "protocol.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void Decode(const std::string& text) {
    const glint::Command command = glint::DecodeCommand(text);
    Check(command.tag.size() <= glint::kTagLength);
    Check(command.tag + command.payload == text);
    switch (command.kind) {
        case glint::CommandKind::SplitScroll:
        case glint::CommandKind::SplitFixed:
            if (auto split = glint::DecodeSplitPayload(command.payload))
                Check(split->headline.size() == glint::kHeadlineLength &&
                      split->headline + split->lower == command.payload);
            break;
        case glint::CommandKind::Slide:
            if (auto screen = glint::DecodeSlide(command.payload))
                Check(glint::EncodeSlide(*screen) == command.payload);
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t step = 1 + data[0] % 64;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

    glint::FrameReader reader;
    std::vector<std::string> frames;
    bool ok = true;
    for (size_t pos = 0; pos < stream.size() && ok; pos += step)
        ok = reader.Feed(stream.substr(pos, step), frames);

    std::string again;
    for (const auto& text : frames) {
        Check(text.size() <= glint::kMaxFrameText + 1);
        Check(text.find('\0') == std::string::npos);
        Decode(text);
        if (auto frame = glint::EncodeFrame(text)) again += *frame;
    }
    glint::FrameReader second;
    std::vector<std::string> reread;
    Check(second.Feed(again, reread));
    // A text of exactly 1024 bytes (a frame without 0x00) has no frame of its own.
    std::vector<std::string> expected;
    for (const auto& text : frames)
        if (text.size() <= glint::kMaxFrameText) expected.push_back(text);
    Check(reread == expected);
    return 0;
}
