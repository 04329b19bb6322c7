// SPDX-License-Identifier: MIT
// The item-list text of a schedule row: item numbers separated by commas,
// e.g. "1,3,10". Only the exact tokens "1".."10" count; anything else is
// skipped without a word.
#pragma once

#include <string_view>
#include <vector>

namespace glint {

inline constexpr int kItemListMax = 10;
inline constexpr int kItemListSplitLimit = 9;  // numbers taken before the tail counts whole

// Splitting stops at a comma that opens the remaining text, or once nine
// numbers are in; the rest must then be a single number to count. So "1,,2"
// gives 1 and ten numbers all count but an eleventh entry drops the tenth.
std::vector<int> ParseItemList(std::string_view text);

}  // namespace glint
