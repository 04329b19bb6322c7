// SPDX-License-Identifier: MIT
// Section "Web" of the board's settings file: the web remote's port (0: off),
// the address it listens on (empty: all) and its password.
#pragma once

#include <QString>
#include <optional>

#include "profile_store.h"

namespace glint {

inline constexpr char kSectionWeb[] = "Web";

struct WebSettings {
    int Port = 0;
    std::string Listen;  // an address literal; empty: every address
    QString Password;    // empty: one is made and stored at start
};

// A port outside 0..65535 reads as 0 (off).
WebSettings LoadWebSettings(const OwnSettings& store);

// Stores a new password in store's own sections. The settings file holds a secret from now on, so
// only its owner may read it (mode 0600), before and after the write; path
// is the file (empty: none, as for an in-memory store). False when the
// write failed.
bool StoreWebPassword(ProfileStore& store, const QString& settingsFile, const QString& password);

}  // namespace glint
