// SPDX-License-Identifier: MIT
#include "own_settings.h"

#include <algorithm>
#include <cctype>

#include "profile_store.h"

namespace glint {
namespace {

// Only text is folded to lower case, so lower must be given in lower case already. Texts of
// different length are unequal. The cast keeps bytes above 0x7F, as in UTF-8, from reaching
// tolower as negative values, which is undefined.
bool SameLetters(std::string_view text, std::string_view lower) {
    return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

}  // namespace

std::optional<bool> ParseStoredFlag(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (SameLetters(text, "true")) return true;
    if (SameLetters(text, "false")) return false;
    // The words are tried first, then a number: "0" gives false, "1" and "-1" give true.
    if (const std::optional<int32_t> n = ParseStoredInt(text)) return *n != 0;
    return std::nullopt;
}

std::string OwnSettings::TextOr(std::string_view section, std::string_view name,
                                const std::string& def) const {
    // An empty stored text is still a value and is returned as it is; def stands in only for a
    // missing one.
    return Text(section, name).value_or(def);
}

int32_t OwnSettings::IntOr(std::string_view section, std::string_view name, int32_t def) const {
    const std::optional<std::string> text = Text(section, name);
    return text ? ParseStoredInt(*text).value_or(def) : def;
}

bool OwnSettings::FlagOr(std::string_view section, std::string_view name, bool def) const {
    const std::optional<std::string> text = Text(section, name);
    return text ? ParseStoredFlag(*text).value_or(def) : def;
}

}  // namespace glint
