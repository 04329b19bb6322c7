// SPDX-License-Identifier: MIT
#include "web_credentials.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>

namespace glint {
namespace {

// Decides which role a password or named token proves, and keeps the hashes of both in memory and
// in the settings store. Load replaces the state in memory with what the store holds; SetPassword,
// MakeToken and RevokeToken change both sides. A check first looks in proved_ for a keyed digest
// of the secret and runs the slow hash verification only on a miss, remembering a success. A
// remembered answer bypasses the hashes, so code that replaces or removes a credential must also
// empty proved_.
constexpr size_t kMaxProved = 64;
constexpr char kTokenSeparator = '.';
// Holds no '.', so a made secret cannot contain the token separator.
constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";

void InitSodium() {
    // sodium_init is safe to call again; below 0 the library cannot work at all.
    static const bool ready = sodium_init() >= 0;
    if (!ready) std::abort();
}

// In ascending order, which CheckPassword relies on when it walks backwards. None is left out; its
// name is "", so an empty role name would otherwise be accepted.
constexpr std::array<WebRole, 3> kRoles = {WebRole::Viewer, WebRole::Operator, WebRole::Admin};

// Space, ';' and '.' must stay excluded: they separate the stored fields, the stored entries, and
// the name from the secret in a token.
bool TokenNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// "name role hash" entries separated by ';' (hashes hold neither).
std::vector<ApiToken> ParseTokens(const std::string& text) {
    std::vector<ApiToken> tokens;
    size_t at = 0;
    while (at < text.size() && tokens.size() < kMaxTokens) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(at, end - at);
        // For the last entry this lands one past the end of the text, which ends the loop.
        at = end + 1;
        const size_t a = entry.find(' ');
        const size_t b = a == std::string::npos ? a : entry.find(' ', a + 1);
        if (b == std::string::npos) continue;
        // In "cron operator $argon2id$..." a is 4 and b is 13: the name is the first 4 characters,
        // the role the 8 between the spaces, the hash all the rest.
        ApiToken t{entry.substr(0, a), WebRole::None, entry.substr(b + 1)};
        const auto role = WebRoleFromName(std::string_view(entry).substr(a + 1, b - a - 1));
        // A bad entry is skipped without losing its neighbours. It is then missing from tokens_,
        // so the next StoreTokens writes the list without it.
        if (!role || !TokenNameMessage(t.name).empty() || !LooksLikeHash(t.hash)) continue;
        t.role = *role;
        tokens.push_back(std::move(t));
    }
    return tokens;
}

}  // namespace

const char* WebRoleName(WebRole role) {
    switch (role) {
        case WebRole::Viewer:
            return "viewer";
        case WebRole::Operator:
            return "operator";
        case WebRole::Admin:
            return "admin";
        case WebRole::None:
            break;
    }
    return "";
}

std::optional<WebRole> WebRoleFromName(std::string_view name) {
    for (WebRole role : kRoles)
        if (name == WebRoleName(role)) return role;
    return std::nullopt;
}

const char* PasswordValueName(WebRole role) {
    switch (role) {
        case WebRole::Viewer:
            return "ViewerPassword";
        case WebRole::Operator:
            return "OperatorPassword";
        case WebRole::Admin:
            return "AdminPassword";
        case WebRole::None:
            break;
    }
    return "";
}

// A change here affects new hashes only: each stored string carries its own cost, and verification
// reads it from there.
SecretHashCost HashCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

std::optional<std::string> HashSecret(std::string_view secret) {
    InitSodium();
    char out[crypto_pwhash_STRBYTES];
    const SecretHashCost cost = HashCost();
    // Each call draws a new salt, so one secret gives a different string every time. Compare
    // through SecretMatches, never by hashing again.
    if (crypto_pwhash_str(out, secret.data(), secret.size(), cost.opsLimit, cost.memLimit) != 0)
        return std::nullopt;
    return std::string(out);
}

bool SecretMatches(std::string_view secret, const std::string& hash) {
    InitSodium();
    if (!LooksLikeHash(hash)) return false;
    return crypto_pwhash_str_verify(hash.c_str(), secret.data(), secret.size()) == 0;
}

bool LooksLikeHash(std::string_view stored) {
    return stored.starts_with(crypto_pwhash_STRPREFIX) && stored.size() < crypto_pwhash_STRBYTES;
}

std::string MakeSecret(size_t length) {
    InitSodium();
    std::string secret(length, ' ');
    // The 1 taken off is the terminating zero, leaving indexes 0 to 56. randombytes_uniform avoids
    // the bias a plain remainder would give.
    for (char& c : secret) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
    return secret;
}

std::string TokenNameMessage(std::string_view name) {
    if (name.empty() || name.size() > kMaxTokenNameLength ||
        !std::all_of(name.begin(), name.end(), TokenNameChar))
        return "トークンの名前は英数字と _ - で 1 から 32 文字です。";
    return {};
}

std::string WebIdentity::Describe() const {
    if (token.empty()) return WebRoleName(role);
    return "token " + token + " (" + WebRoleName(role) + ")";
}

WebCredentials::WebCredentials() {
    InitSodium();
    // The key is new for each object, so digests made by one object mean nothing to another.
    randombytes_buf(cacheKey_.data(), cacheKey_.size());
}

std::vector<std::string> WebCredentials::Load(ProfileStore& store) {
    std::vector<std::string> hashed;
    // Answers proved against the previous credentials must not outlive them.
    proved_.clear();
    tooShort_.clear();
    dropped_.clear();
    ProfileWriteBatch batch(store);
    for (WebRole role : kRoles) {
        const char* name = PasswordValueName(role);
        std::string stored = store.Own().TextOr(kWebSection, name, "");
        // The value name the password was found under, so the returned lists say "Password" when
        // the legacy value was the source.
        const char* from = name;
        if (role == WebRole::Admin) {
            const std::string legacy = store.Own().TextOr(kWebSection, kLegacyPasswordValue, "");
            if (!legacy.empty()) {
                // Taken unless the admin has a password already; gone from the file
                // either way, as no secret stays there in the clear. The store has
                // no remove: an empty value reads as unset.
                if (stored.empty()) {
                    stored = legacy;
                    from = kLegacyPasswordValue;
                } else {
                    dropped_.push_back(kLegacyPasswordValue);
                }
                store.Own().SetText(kWebSection, kLegacyPasswordValue, "");
            }
        }
        // A moved legacy password has to be written under its new name even when it is already a
        // hash.
        bool changed = from != name;
        if (!stored.empty() && !LooksLikeHash(stored)) {
            // The length counts bytes: 11 are refused and removed, 12 are hashed.
            if (stored.size() < kMinRolePasswordLength) {
                tooShort_.push_back(from);
                stored.clear();
            } else {
                stored = HashSecret(stored).value_or("");
                hashed.push_back(from);
            }
            changed = true;
        }
        if (changed) store.Own().SetText(kWebSection, name, stored);
        // Roles fill slots 1 to 3. Slot 0, for None, stays empty, so HasPassword(None) is false.
        hashes_[size_t(role)] = stored;
    }
    tokens_ = ParseTokens(store.Own().TextOr(kWebSection, kTokensValue, ""));
    return hashed;
}

bool WebCredentials::HasSecret() const {
    return !tokens_.empty() ||
           std::any_of(kRoles.begin(), kRoles.end(), [&](WebRole r) { return HasPassword(r); });
}

WebCredentials::Digest WebCredentials::DigestOf(char kind, std::string_view secret) const {
    Digest digest;
    crypto_generichash_state state;
    crypto_generichash_init(&state, cacheKey_.data(), cacheKey_.size(), digest.size());
    // The kind goes in ahead of the secret, so the same text proved as a password does not count
    // as a proved token.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&kind), 1);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(secret.data()),
                              secret.size());
    crypto_generichash_final(&state, digest.data(), digest.size());
    return digest;
}

// The pointer goes into proved_ and is valid only until that changes; callers copy the identity at
// once.
const WebIdentity* WebCredentials::Remembered(const Digest& digest) const {
    for (const auto& [d, who] : proved_)
        if (sodium_memcmp(d.data(), digest.data(), d.size()) == 0) return &who;
    return nullptr;
}

void WebCredentials::Remember(const Digest& digest, const WebIdentity& who) {
    // New entries go to the back, so the front one is the oldest. A secret pushed out is simply
    // verified by its hash at the next check.
    if (proved_.size() >= kMaxProved) proved_.erase(proved_.begin());
    proved_.emplace_back(digest, who);
}

WebIdentity WebCredentials::CheckPassword(std::string_view password) {
    if (password.empty()) return {};
    const Digest digest = DigestOf('p', password);
    if (const WebIdentity* who = Remembered(digest)) return *who;
    // Highest first, so a password two roles share gives the stronger one.
    for (auto role = kRoles.rbegin(); role != kRoles.rend(); ++role) {
        const std::string& hash = hashes_[size_t(*role)];
        // Roles without a password are passed over. Only a match is remembered, so a wrong
        // password is verified against each set role every time.
        if (hash.empty() || !SecretMatches(password, hash)) continue;
        const WebIdentity who{*role, {}};
        Remember(digest, who);
        return who;
    }
    return {};
}

WebIdentity WebCredentials::CheckToken(std::string_view token) {
    // Names hold no dot, so the first one ends the name: "cron.abc" splits into "cron" and "abc".
    const size_t dot = token.find(kTokenSeparator);
    if (dot == std::string_view::npos) return {};
    const std::string_view name = token.substr(0, dot);
    // Covers the whole text, name included, so a secret is remembered only together with its
    // token's name.
    const Digest digest = DigestOf('t', token);
    if (const WebIdentity* who = Remembered(digest)) return *who;
    for (const ApiToken& t : tokens_) {
        if (t.name != name) continue;
        // The first entry with the name decides; a wrong secret ends the search.
        if (!SecretMatches(token.substr(dot + 1), t.hash)) return {};
        const WebIdentity who{t.role, t.name};
        Remember(digest, who);
        return who;
    }
    return {};
}

WebIdentity WebCredentials::Check(std::string_view secret) {
    const size_t dot = secret.find(kTokenSeparator);
    if (dot != std::string_view::npos) {
        const std::string_view name = secret.substr(0, dot);
        // A password may contain dots too. "my.long.password" is checked as a token only if one is
        // called "my", and is then not tried as a password.
        for (const ApiToken& t : tokens_)
            if (t.name == name) return CheckToken(secret);
    }
    return CheckPassword(secret);
}

WebIdentity WebCredentials::Known(std::string_view secret) const {
    // Tokens come first, as in Check. An empty result does not mean the secret is wrong, as its
    // entry may have been pushed out.
    for (const char kind : {'t', 'p'})
        if (const WebIdentity* who = Remembered(DigestOf(kind, secret))) return *who;
    return {};
}

std::string WebCredentials::SetPassword(ProfileStore& store, WebRole role,
                                        std::string_view password) {
    if (role == WebRole::None) return "役割は viewer、operator、admin のどれかです。";
    if (password.size() < kMinRolePasswordLength)
        return "パスワードが短すぎます。" + std::to_string(kMinRolePasswordLength) +
               " 文字以上にしてください。";
    // Hashed before anything is changed, so running out of memory leaves the store and hashes_ as
    // they were.
    const auto hash = HashSecret(password);
    if (!hash) return "パスワードのハッシュを作れません (メモリ不足)。";
    {
        // The inner block ends the batch before LastWriteError is asked about it.
        ProfileWriteBatch batch(store);
        store.Own().SetText(kWebSection, PasswordValueName(role), *hash);
        // Otherwise the next Load would find the old value beside the new one and list it as
        // dropped.
        if (role == WebRole::Admin &&
            !store.Own().TextOr(kWebSection, kLegacyPasswordValue, "").empty())
            store.Own().SetText(kWebSection, kLegacyPasswordValue, "");
    }
    if (const auto error = store.LastWriteError()) return SettingsSaveFailedText(*error);
    hashes_[size_t(role)] = *hash;
    // Without this the replaced password would still be accepted from memory.
    proved_.clear();
    return {};
}

std::optional<std::string> WebCredentials::MakeToken(ProfileStore& store, std::string_view name,
                                                     WebRole role, std::string& reason) {
    // The first failed test sets the reason, and the later ones run only while it is empty.
    reason = TokenNameMessage(name);
    if (reason.empty() && role == WebRole::None)
        reason = "役割は viewer、operator、admin のどれかです。";
    if (reason.empty() && std::any_of(tokens_.begin(), tokens_.end(),
                                      [&](const ApiToken& t) { return t.name == name; }))
        reason = "この名前のトークンはもうあります。";
    if (reason.empty() && tokens_.size() >= kMaxTokens)
        reason = "トークンは " + std::to_string(kMaxTokens) + " 個までです。";
    if (!reason.empty()) return std::nullopt;
    const std::string secret = MakeSecret(kTokenSecretLength);
    const auto hash = HashSecret(secret);
    if (!hash) {
        reason = "トークンのハッシュを作れません (メモリ不足)。";
        return std::nullopt;
    }
    // StoreTokens writes tokens_ as it stands, so the token goes in first and comes out again if
    // the write failed. Adding one makes no remembered answer wrong, so proved_ is kept.
    tokens_.push_back({std::string(name), role, *hash});
    StoreTokens(store);
    if (const auto error = store.LastWriteError()) {
        tokens_.pop_back();
        reason = SettingsSaveFailedText(*error);
        return std::nullopt;
    }
    return std::string(name) + kTokenSeparator + secret;
}

bool WebCredentials::RevokeToken(ProfileStore& store, std::string_view name) {
    const auto at = std::find_if(tokens_.begin(), tokens_.end(),
                                 [&](const ApiToken& t) { return t.name == name; });
    if (at == tokens_.end()) return false;
    tokens_.erase(at);
    // A revoked token that was used before would otherwise still be answered from proved_.
    proved_.clear();
    StoreTokens(store);
    return true;
}

// Writes the whole list in the form ParseTokens reads, as in "a viewer HASH1;b admin HASH2". With
// no tokens the value becomes empty, which reads back as none.
void WebCredentials::StoreTokens(ProfileStore& store) const {
    std::string text;
    for (const ApiToken& t : tokens_) {
        if (!text.empty()) text += ';';
        text += t.name + ' ' + WebRoleName(t.role) + ' ' + t.hash;
    }
    store.Own().SetText(kWebSection, kTokensValue, text);
}

}  // namespace glint
