// SPDX-License-Identifier: MIT
// The item-list text of a schedule row on arbitrary bytes (it comes from the
// settings file, which anyone may edit). Checks the parser against a reference
// written another way: cut the text at every comma, take tokens until an empty
// one or nine numbers, and count the rest as one token. Every item is 1..10.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "schedule_list.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// 1..10 written plainly (no sign, blank or leading zero), else 0.
int Number(std::string_view token) {
    if (token.empty() || token.size() > 2 || token[0] == '0') return 0;
    int value = 0;
    for (char ch : token) {
        if (ch < '0' || ch > '9') return 0;
        value = value * 10 + (ch - '0');
    }
    return value <= glint::kItemListMax ? value : 0;
}

std::vector<int> Reference(std::string_view text) {
    std::vector<std::string_view> tokens;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        tokens.push_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    std::vector<int> items;
    size_t next = 0;  // first token not taken on its own
    size_t tailStart = 0;
    while (next + 1 < tokens.size() && !tokens[next].empty() &&
           items.size() < static_cast<size_t>(glint::kItemListSplitLimit)) {
        if (int n = Number(tokens[next])) items.push_back(n);
        tailStart += tokens[next].size() + 1;
        ++next;
    }
    if (int n = Number(text.substr(tailStart))) items.push_back(n);
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<int> items = glint::ParseItemList(text);
    Check(items.size() <= static_cast<size_t>(glint::kItemListMax));
    for (int n : items) Check(n >= 1 && n <= glint::kItemListMax);
    Check(items == Reference(text));
    return 0;
}
