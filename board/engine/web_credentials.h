// SPDX-License-Identifier: MIT
// Who may do what on the web remote: three roles, each with its own password,
// and named API tokens that carry a role. The settings file's "Web" section
// keeps only salted hashes (libsodium's crypto_pwhash_str: Argon2id at the
// interactive limits), never a password or token in the clear; a password
// typed into the file by hand is hashed in place the first time it is read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile_store.h"

namespace glint {

// Each role may do what the ones below it may.
//   viewer: the mirror and the state; operator: also commands, notifications
//   and programme control; admin: also content, settings, the schedule, the mode.
enum class WebRole { None = 0, Viewer = 1, Operator = 2, Admin = 3 };

// "viewer", "operator", "admin" ("" for None).
const char* WebRoleName(WebRole role);
std::optional<WebRole> WebRoleFromName(std::string_view name);
inline bool RoleAllows(WebRole have, WebRole need) { return int(have) >= int(need); }

inline constexpr char kWebSection[] = "Web";
// "ViewerPassword", "OperatorPassword", "AdminPassword".
const char* PasswordValueName(WebRole role);
// The one password of earlier versions; read as the admin's.
inline constexpr char kLegacyPasswordValue[] = "Password";
inline constexpr char kTokensValue[] = "Tokens";

// A password someone chooses must be at least this long.
inline constexpr size_t kMinRolePasswordLength = 12;
inline constexpr size_t kMadePasswordLength = 20;
inline constexpr size_t kTokenSecretLength = 32;
inline constexpr size_t kMaxTokenNameLength = 32;
inline constexpr size_t kMaxTokens = 32;

// The hash's cost: what crypto_pwhash_str is given.
struct SecretHashCost {
    unsigned long long opsLimit;
    size_t memLimit;  // bytes
};
SecretHashCost HashCost();

// "$argon2id$v=19$m=...,t=...,p=...$salt$hash"; nullopt only when out of memory.
std::optional<std::string> HashSecret(std::string_view secret);
bool SecretMatches(std::string_view secret, const std::string& hash);
// True for what HashSecret makes (so a hand-typed password is told apart).
bool LooksLikeHash(std::string_view stored);

// Letters and digits from the system's random source, without look-alikes
// (0/O, 1/l/I).
std::string MakeSecret(size_t length);

// Token names: 1..32 of A-Z a-z 0-9 _ -; the reason when not.
std::string TokenNameMessage(std::string_view name);

struct ApiToken {
    std::string name;
    WebRole role = WebRole::None;
    std::string hash;
};

// Who a password or token proved to be.
struct WebIdentity {
    WebRole role = WebRole::None;
    std::string token;  // the token's name; empty for a password
    bool Known() const { return role != WebRole::None; }
    // "admin" or "token cron (operator)", for the log.
    std::string Describe() const;
};

class WebCredentials {
public:
    WebCredentials();

    // Reads the Web section. A password stored in the clear (the legacy
    // "Password" moves to "AdminPassword" unless that is set) is replaced by
    // its hash, in one write; the names of the values it hashed are returned.
    // One shorter than kMinRolePasswordLength is not taken: it is removed
    // from the file (a secret stays in the clear nowhere) and named in
    // TooShort().
    std::vector<std::string> Load(ProfileStore& store);
    const std::vector<std::string>& TooShort() const { return tooShort_; }
    // Clear passwords removed unused: a legacy "Password" beside an "AdminPassword".
    const std::vector<std::string>& Dropped() const { return dropped_; }

    // A password of any role or any token is set.
    bool HasSecret() const;
    bool HasPassword(WebRole role) const { return !hashes_[size_t(role)].empty(); }

    // The highest role whose password this is.
    WebIdentity CheckPassword(std::string_view password);
    // "NAME.SECRET" as MakeToken gave it out.
    WebIdentity CheckToken(std::string_view token);
    // Either: a token when the text has a token's shape and names one, else a password.
    WebIdentity Check(std::string_view secret);
    // Who a secret proved to be when it was last checked, without checking
    // it again (nothing when it was not, or credentials changed since).
    WebIdentity Known(std::string_view secret) const;

    // Stores the hash of a new password of a role; empty when stored, else
    // why not (too short, the file could not be written).
    std::string SetPassword(ProfileStore& store, WebRole role, std::string_view password);
    // A new token: its text, shown once (nullopt with the reason when refused).
    std::optional<std::string> MakeToken(ProfileStore& store, std::string_view name, WebRole role,
                                         std::string& reason);
    bool RevokeToken(ProfileStore& store, std::string_view name);
    const std::vector<ApiToken>& Tokens() const { return tokens_; }

private:
    void StoreTokens(ProfileStore& store) const;
    // Secrets proved right are remembered by a keyed digest, so a script that
    // sends its token with every request costs one hash, not one per request.
    using Digest = std::array<uint8_t, 32>;
    Digest DigestOf(char kind, std::string_view secret) const;
    const WebIdentity* Remembered(const Digest& digest) const;
    void Remember(const Digest& digest, const WebIdentity& who);

    std::array<std::string, 4> hashes_;  // by role
    std::vector<ApiToken> tokens_;
    std::vector<std::string> tooShort_, dropped_;
    std::array<uint8_t, 32> cacheKey_{};
    std::vector<std::pair<Digest, WebIdentity>> proved_;
};

}  // namespace glint
