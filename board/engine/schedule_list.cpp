// SPDX-License-Identifier: MIT
#include "schedule_list.h"

#include <string>

namespace glint {
namespace {

// 1..10 when the token is exactly that number's decimal text, else 0.
int ItemNumber(std::string_view token) {
    // Comparing text instead of parsing a number means "01", "+3" and " 3" all fail to match.
    for (int n = 1; n <= kItemListMax; ++n)
        if (token == std::to_string(n)) return n;
    return 0;
}

}  // namespace

std::vector<int> ParseItemList(std::string_view text) {
    std::vector<int> items;
    std::string_view rest = text;
    // The limit counts accepted numbers, so skipped tokens don't use it up.
    while (items.size() < static_cast<size_t>(kItemListSplitLimit)) {
        size_t comma = rest.find(',');
        if (comma == std::string_view::npos || comma == 0) break;
        if (int n = ItemNumber(rest.substr(0, comma))) items.push_back(n);
        rest.remove_prefix(comma + 1);
    }
    // After a stop at an opening comma, rest still starts with it and matches nothing.
    if (int n = ItemNumber(rest)) items.push_back(n);
    return items;
}

}  // namespace glint
