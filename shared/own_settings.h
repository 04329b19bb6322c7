// SPDX-License-Identifier: MIT
// The settings sections that are the suite's own (Display, Output, Web, Mqtt):
// no other program reads them, so their texts are UTF-8 as typed and their
// flags booleans, where the shared sections keep the cp932 bytes and integers
// of ProfileStore. They live in the same file; ProfileStore::Own() gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glint {

class OwnSettings {
public:
    virtual ~OwnSettings() = default;

    // A value's text (UTF-8); nullopt when it is missing.
    virtual std::optional<std::string> Text(std::string_view section,
                                            std::string_view name) const = 0;
    virtual void SetText(std::string_view section, std::string_view name,
                         const std::string& utf8) = 0;

    std::string TextOr(std::string_view section, std::string_view name,
                       const std::string& def) const;
    // A whole number by the stored-integer rule (ParseStoredInt); def when
    // missing or not a number.
    int32_t IntOr(std::string_view section, std::string_view name, int32_t def) const;
    // A flag: "true"/"false" as a boolean is stored, or a number as the
    // settings of old held it (0 off, any other on); def for anything else.
    bool FlagOr(std::string_view section, std::string_view name, bool def) const;
};

// The text of a flag as read; nullopt when it is neither a boolean nor a number.
std::optional<bool> ParseStoredFlag(std::string_view text);

}  // namespace glint
