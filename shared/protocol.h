// SPDX-License-Identifier: MIT
// The remote-control commands: an 8-byte tag directly followed by the payload,
// carried as the text of one frame. The signboard answers with "ok".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bmp48.h"

namespace glint {

// Both the signboard and its clients default to this port.
inline constexpr int kDefaultPort = 5800;

inline constexpr size_t kTagLength = 8;
inline constexpr std::string_view kTagComment = "_comment";
inline constexpr std::string_view kTagSplitScroll = "comspl_m";
inline constexpr std::string_view kTagSplitFixed = "comspl_s";
inline constexpr std::string_view kTagSlide = "___slide";
inline constexpr std::string_view kTagClockOn = "clock_on";
inline constexpr std::string_view kTagClockOff = "clock_of";
inline constexpr std::string_view kReplyOk = "ok";

enum class CommandKind { Comment, SplitScroll, SplitFixed, Slide, ClockOn, ClockOff, Unknown };

struct Command {
    CommandKind kind = CommandKind::Unknown;
    std::string tag;      // the first 8 bytes (fewer when the text is shorter)
    std::string payload;  // everything after the tag
};

// Splits a received text into tag and payload; tags compare byte for byte.
Command DecodeCommand(std::string_view text);

// The text of a command: tag + payload.
std::string EncodeCommand(CommandKind kind, std::string_view payload = {});
std::string_view TagOf(CommandKind kind);  // empty for Unknown

// Every command but the two clock commands gets an "ok" (unknown tags too).
bool IsAnswered(CommandKind kind);

// Split payload: 6 headline bytes, then the lower text.
inline constexpr size_t kHeadlineLength = 6;

// Cuts the headline after its sixth byte and pads it with spaces to 6 bytes.
// A double-byte character that the cut would halve is dropped whole, so the
// headline never ends in a lone lead byte.
std::string NormaliseHeadline(std::string_view headlineCp932);
std::string EncodeSplitPayload(std::string_view headlineCp932, std::string_view lowerCp932);

struct SplitPayload {
    std::string headline;  // exactly 6 bytes
    std::string lower;
};
// nullopt for a payload shorter than the headline.
std::optional<SplitPayload> DecodeSplitPayload(std::string_view payload);

// Slide payload: 48 columns of 8 lowercase hexadecimal digits, most significant first.
inline constexpr size_t kSlideDigitsPerColumn = 8;
inline constexpr size_t kSlidePayloadLength = kScreenColumns * kSlideDigitsPerColumn;

std::string EncodeSlide(const ScreenWords& screen);
// nullopt unless the payload is exactly 384 lowercase hexadecimal digits.
std::optional<ScreenWords> DecodeSlide(std::string_view payload);

}  // namespace glint
