// SPDX-License-Identifier: MIT
// Section "Web" of the board's settings file: the web remote's port (0: off)
// and the address it listens on (empty: all). Its passwords and tokens are
// web_credentials.h's, kept only as hashes.
#pragma once

#include <QString>
#include <optional>

#include "profile_store.h"

namespace glint {

inline constexpr char kSectionWeb[] = "Web";

struct WebSettings {
    int Port = 0;
    std::string Listen;  // an address literal; empty: every address
};

// A port outside 0..65535 reads as 0 (off).
WebSettings LoadWebSettings(const OwnSettings& store);

}  // namespace glint
