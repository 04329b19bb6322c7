// SPDX-License-Identifier: MIT
// The web remote's stored passwords: at start the Web section read (a
// password found in the clear hashed in place), the settings file kept to its
// owner while it holds a hash, and what a board with no password at all does;
// `--web-password ROLE`, which stores a password read from standard input;
// and the new admin password the settings dialog makes.
#pragma once

#include <QString>
#include <cstdio>

#include "profile_store.h"
#include "web_credentials.h"

namespace glint {

// What StartWebAccess found.
struct WebAccessStart {
    bool serve = false;  // false: the web remote stays off (no password, no terminal)
    // A password made now for the admin (only when standard error is a
    // terminal, which is then told it once); empty otherwise.
    QString madePassword;
};

// Loads credentials from store. With no password and no token, an admin
// password is made and its hash stored only when stderrIsTerminal; else the
// web remote stays off and one line says how to set a password. Nothing
// secret is ever logged.
WebAccessStart StartWebAccess(WebCredentials& credentials, ProfileStore& store,
                              const QString& settingsFile, bool stderrIsTerminal);

// `--web-password ROLE`: one line from `in` (without its line end) becomes
// ROLE's password; its hash goes into the settings file (mode 0600). The
// exit status: 0 stored, 1 refused or not saved (the reason on `err`).
int StoreWebPasswordFromInput(ProfileStore& store, const QString& settingsFile, WebRole role,
                              std::FILE* in, std::FILE* err);

// A new admin password, its hash stored (the file kept 0600); empty when it
// could not be saved. Shown once by the caller, never logged.
QString MakeAdminPassword(WebCredentials& credentials, ProfileStore& store,
                          const QString& settingsFile);

}  // namespace glint
