// SPDX-License-Identifier: MIT
#include "protocol.h"

#include <array>

#include "cp932.h"

namespace glint {
namespace {

// Converts commands between their text form, a tag of kTagLength bytes followed by a payload, and
// a kind with its payload. DecodeCommand and TagOf search the same kTags table, so the two
// directions agree. Split and slide payloads have their own encoder and decoder pairs, and those
// decoders return nullopt on malformed input.
struct TagEntry {
    std::string_view tag;
    CommandKind kind;
};

// Matched in this order, as the signboard always has.
constexpr std::array<TagEntry, 6> kTags = {{
    {kTagComment, CommandKind::Comment},
    {kTagSplitScroll, CommandKind::SplitScroll},
    {kTagSplitFixed, CommandKind::SplitFixed},
    {kTagSlide, CommandKind::Slide},
    {kTagClockOn, CommandKind::ClockOn},
    {kTagClockOff, CommandKind::ClockOff},
}};

// Lower case only, matching HexValue, which refuses 'A' to 'F'.
constexpr char kHexDigits[] = "0123456789abcdef";

int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

}  // namespace

Command DecodeCommand(std::string_view text) {
    Command command;
    command.tag = std::string(text.substr(0, kTagLength));
    // The size test is needed because substr throws when its start lies past the end; the substr
    // above merely shortens. An unknown tag still keeps its text and payload.
    if (text.size() > kTagLength) command.payload = std::string(text.substr(kTagLength));
    for (const auto& entry : kTags) {
        if (command.tag == entry.tag) {
            command.kind = entry.kind;
            break;
        }
    }
    return command;
}

std::string_view TagOf(CommandKind kind) {
    for (const auto& entry : kTags)
        if (entry.kind == kind) return entry.tag;
    // A kind without a table entry gives an empty tag, so EncodeCommand would return the bare
    // payload.
    return {};
}

std::string EncodeCommand(CommandKind kind, std::string_view payload) {
    std::string text(TagOf(kind));
    text.append(payload);
    return text;
}

// A kind added later counts as answered unless it is listed here.
bool IsAnswered(CommandKind kind) {
    return kind != CommandKind::ClockOn && kind != CommandKind::ClockOff;
}

std::string NormaliseHeadline(std::string_view headlineCp932) {
    std::string headline = cp932::TruncateOnCharBoundary(headlineCp932, kHeadlineLength);
    // The cut can end one byte short when a double-byte character straddles the limit; the space
    // fills that gap, so the result is exactly kHeadlineLength bytes.
    headline.resize(kHeadlineLength, ' ');
    return headline;
}

std::string EncodeSplitPayload(std::string_view headlineCp932, std::string_view lowerCp932) {
    std::string payload = NormaliseHeadline(headlineCp932);
    payload.append(lowerCp932);
    return payload;
}

// The headline keeps its padding spaces. A payload of exactly kHeadlineLength bytes is valid and
// gives an empty lower text.
std::optional<SplitPayload> DecodeSplitPayload(std::string_view payload) {
    if (payload.size() < kHeadlineLength) return std::nullopt;
    return SplitPayload{std::string(payload.substr(0, kHeadlineLength)),
                        std::string(payload.substr(kHeadlineLength))};
}

// Writes eight digits per word, highest four bits first: 0x1A2B3C4D becomes "1a2b3c4d".
std::string EncodeSlide(const ScreenWords& screen) {
    std::string payload;
    payload.reserve(kSlidePayloadLength);
    for (uint32_t word : screen)
        for (int shift = 28; shift >= 0; shift -= 4)
            payload.push_back(kHexDigits[word >> shift & 0xF]);
    return payload;
}

std::optional<ScreenWords> DecodeSlide(std::string_view payload) {
    // The exact length is checked first because the loops below index the payload without further
    // bounds tests.
    if (payload.size() != kSlidePayloadLength) return std::nullopt;
    ScreenWords screen{};
    for (size_t column = 0; column < kScreenColumns; ++column) {
        uint32_t word = 0;
        for (size_t j = 0; j < kSlideDigitsPerColumn; ++j) {
            const int value = HexValue(payload[column * kSlideDigitsPerColumn + j]);
            if (value < 0) return std::nullopt;
            // Earlier digits move up four bits each time, so "0000001f" gives 31.
            word = word << 4 | static_cast<uint32_t>(value);
        }
        screen[column] = word;
    }
    return screen;
}

}  // namespace glint
