// SPDX-License-Identifier: MIT
// Integer fields of the programs' dialogs, checked the way the dialogs'
// framework did: an optionally signed decimal with blanks around it, then its
// range, each failure with its message (UTF-8).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glint {

inline constexpr char kNotIntegerMessage[] = "整数を入力してください。";
inline constexpr char kRangeMessage[] = "%1 から %2 までの整数を入力してください。";

struct IntRange {
    int32_t lo;
    int32_t hi;
};

// The value, or the message to show ("整数を入力してください。" for anything
// that is not an integer, else the range message with its bounds).
struct IntCheck {
    std::optional<int32_t> value;
    std::string message;  // empty when value is set
};
IntCheck CheckIntField(std::string_view text, IntRange range);

// "%1 から %2 までの整数を入力してください。" with the bounds filled in.
std::string RangeMessage(IntRange range);

}  // namespace glint
