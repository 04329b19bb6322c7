// SPDX-License-Identifier: MIT
#include "int_field.h"

#include <charconv>

namespace glint {
namespace {

// Turns dialog text into a checked int32 or the message to show. CheckIntField strips blanks and
// one sign, parses the digits, then tests the range; both range failures share the text
// RangeMessage builds.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string RangeMessage(IntRange range) {
    std::string text = kRangeMessage;
    text.replace(text.find("%1"), 2, std::to_string(range.lo));
    text.replace(text.find("%2"), 2, std::to_string(range.hi));
    return text;
}

IntCheck CheckIntField(std::string_view text, IntRange range) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The empty test catches blank input and a lone sign, where end would equal the text's end. A
    // second sign, as in "+-5", stops the unsigned parse at once and fails here too.
    if (text.empty() || end != text.data() + text.size()) return {std::nullopt, kNotIntegerMessage};
    // Digits beyond any 32-bit range: out of range, not "not a number" (and
    // never wrapped into range).
    if (ec == std::errc::result_out_of_range || magnitude > UINT32_MAX)
        return {std::nullopt, RangeMessage(range)};
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : int64_t(magnitude);
    if (value < range.lo || value > range.hi) return {std::nullopt, RangeMessage(range)};
    // The cast loses nothing, since lo and hi are themselves int32.
    return {static_cast<int32_t>(value), {}};
}

}  // namespace glint
