// SPDX-License-Identifier: MIT
// Roles, passwords and tokens of the web remote: only salted hashes are
// stored, a clear password found in the file is hashed in place, and each
// secret proves exactly its own role.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string_view>

#include "web_credentials.h"

namespace glint {
namespace {

// No stored value holds the secret, whole or as part of it.
void ExpectNowhereInStore(const MemoryProfileStore& store, const std::string& secret) {
    // Looks through every recorded write and not just the final values, so a secret that was
    // written in clear and then overwritten is found too.
    for (const auto& w : store.Writes())
        EXPECT_EQ(w.value.find(secret), std::string::npos) << w.section << "/" << w.name;
    for (const char* name :
         {"Password", "AdminPassword", "OperatorPassword", "ViewerPassword", "Tokens"})
        EXPECT_EQ(store.GetString(kWebSection, name, "").find(secret), std::string::npos) << name;
}

TEST(WebCredentials, HashesAreSaltedAndCheckTheirSecretOnly) {
    const auto a = HashSecret("correct horse battery");
    const auto b = HashSecret("correct horse battery");
    // Hashing can fail and return nothing, so both results are checked before they are
    // dereferenced.
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);  // a salt of its own each time
    EXPECT_TRUE(LooksLikeHash(*a));
    EXPECT_TRUE(a->starts_with("$argon2id$"));
    EXPECT_TRUE(SecretMatches("correct horse battery", *a));
    EXPECT_TRUE(SecretMatches("correct horse battery", *b));
    // One character less, one more and a change of case are each refused, so the whole secret has
    // to match exactly.
    EXPECT_FALSE(SecretMatches("correct horse batter", *a));
    EXPECT_FALSE(SecretMatches("correct horse batteryx", *a));
    EXPECT_FALSE(SecretMatches("Correct horse battery", *a));
    EXPECT_FALSE(SecretMatches("", ""));  // no password set: nobody gets in
    // A stored value that is not a hash matches nothing, not even the identical text. A clear
    // password in the file therefore works only after Load has hashed it.
    EXPECT_FALSE(SecretMatches("correct horse battery", "correct horse battery"));
    EXPECT_FALSE(LooksLikeHash("correct horse battery"));
}

TEST(WebCredentials, MadeSecretsAreLongRandomAndOfUnmistakableCharacters) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string secret = MakeSecret(20);
        EXPECT_GE(secret.size(), 16u);
        for (const char c : secret) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can have.
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << secret;
            // These five are left out because they are easily taken for one another when a secret
            // is read or copied by hand.
            EXPECT_EQ(std::string_view("0O1lI").find(c), std::string_view::npos) << secret;
        }
        seen.insert(secret);
    }
    // A set drops duplicates, so 50 entries mean that no secret came up twice.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(WebCredentials, AClearLegacyPasswordBecomesTheAdminsHash) {
    MemoryProfileStore store;
    store.Seed(kWebSection, "Password", "typed-by-hand-123");
    store.Seed(kWebSection, "ViewerPassword", "viewer-clear-456");
    WebCredentials access;
    const std::vector<std::string> hashed = access.Load(store);
    // The list names the entries where the clear text was found, with the legacy one last,
    // although its hash is stored under AdminPassword.
    EXPECT_EQ(hashed, (std::vector<std::string>{"ViewerPassword", "Password"}));
    EXPECT_TRUE(LooksLikeHash(store.GetString(kWebSection, "AdminPassword", "")));
    // The fallback "x" tells the two cases apart: an entry that is gone would return "x", while
    // this one exists and has been emptied.
    EXPECT_EQ(store.GetString(kWebSection, "Password", "x"), "");
    ExpectNowhereInStore(store, "typed-by-hand-123");
    ExpectNowhereInStore(store, "viewer-clear-456");
    // The login goes on working, with the role it had.
    EXPECT_EQ(access.CheckPassword("typed-by-hand-123").role, WebRole::Admin);
    EXPECT_EQ(access.CheckPassword("viewer-clear-456").role, WebRole::Viewer);

    // Read again, nothing is left to hash and the same passwords still work.
    store.ClearWrites();
    WebCredentials again;
    EXPECT_TRUE(again.Load(store).empty());
    EXPECT_TRUE(store.Writes().empty());
    EXPECT_EQ(again.CheckPassword("typed-by-hand-123").role, WebRole::Admin);
}

TEST(WebCredentials, ALegacyPasswordBesideTheAdminsIsRemovedUnused) {
    MemoryProfileStore store;
    WebCredentials first;
    first.Load(store);
    // SetPassword returns the reason for a refusal, so an empty string means success.
    ASSERT_EQ(first.SetPassword(store, WebRole::Admin, "admin-password-1"), "");
    // Seeded after the admin password was saved, so the next Load finds both and must keep the
    // hash instead of replacing it.
    store.Seed(kWebSection, "Password", "typed-later-123");
    WebCredentials access;
    EXPECT_TRUE(access.Load(store).empty());
    EXPECT_EQ(access.Dropped(), (std::vector<std::string>{"Password"}));
    ExpectNowhereInStore(store, "typed-later-123");
    EXPECT_EQ(access.Check("admin-password-1").role, WebRole::Admin);
    EXPECT_EQ(access.Check("typed-later-123").role, WebRole::None);
}

TEST(WebCredentials, AShortClearPasswordIsRemovedNotTaken) {
    MemoryProfileStore store;
    store.Seed(kWebSection, "OperatorPassword", "eleven-char");
    WebCredentials access;
    EXPECT_TRUE(access.Load(store).empty());
    // Load reports three outcomes separately: entries it hashed are returned, those too short are
    // listed here, and a legacy password that was not needed appears in Dropped.
    EXPECT_EQ(access.TooShort(), (std::vector<std::string>{"OperatorPassword"}));
    EXPECT_EQ(store.GetString(kWebSection, "OperatorPassword", "x"), "");
    EXPECT_FALSE(access.HasSecret());
    EXPECT_EQ(access.Check("eleven-char").role, WebRole::None);
}

TEST(WebCredentials, EachPasswordProvesItsOwnRole) {
    MemoryProfileStore store;
    WebCredentials access;
    access.Load(store);
    EXPECT_FALSE(access.HasSecret());
    EXPECT_EQ(access.SetPassword(store, WebRole::Viewer, "viewer-password-1"), "");
    EXPECT_EQ(access.SetPassword(store, WebRole::Operator, "operator-password-1"), "");
    EXPECT_EQ(access.SetPassword(store, WebRole::Admin, "admin-password-1"), "");
    // A refused password must not disturb the one already set; admin-password-1 is still expected
    // to work in the loop below.
    EXPECT_NE(access.SetPassword(store, WebRole::Admin, "short"), "");
    EXPECT_TRUE(access.HasSecret());

    struct Case {
        const char* secret;
        WebRole role;
    };
    for (const Case c : {Case{"viewer-password-1", WebRole::Viewer},
                         Case{"operator-password-1", WebRole::Operator},
                         Case{"admin-password-1", WebRole::Admin}, Case{"short", WebRole::None},
                         Case{"admin-password-", WebRole::None}, Case{"", WebRole::None}}) {
        EXPECT_EQ(access.Check(c.secret).role, c.role) << c.secret;
        // The same secret is checked twice because the second answer may come from memory, and it
        // must agree with the first for refusals as well.
        EXPECT_EQ(access.Check(c.secret).role, c.role) << c.secret << " (remembered)";
    }
    // This piece occurs in all three passwords, so one search covers them all.
    ExpectNowhereInStore(store, "password-1");

    // A changed password is the only one: the old is no longer remembered.
    EXPECT_EQ(access.SetPassword(store, WebRole::Operator, "operator-password-2"), "");
    EXPECT_EQ(access.Check("operator-password-1").role, WebRole::None);
    EXPECT_EQ(access.Check("operator-password-2").role, WebRole::Operator);

    // The first argument is the role held and the second the role needed. A higher role includes
    // the lower ones, and None does not even reach Viewer.
    EXPECT_TRUE(RoleAllows(WebRole::Admin, WebRole::Operator));
    EXPECT_FALSE(RoleAllows(WebRole::Viewer, WebRole::Operator));
    EXPECT_FALSE(RoleAllows(WebRole::None, WebRole::Viewer));
}

TEST(WebCredentials, TokensCarryTheirRoleAndNameUntilRevoked) {
    MemoryProfileStore store;
    WebCredentials access;
    access.Load(store);
    std::string reason;
    // The return value is the whole token in clear. The store keeps no copy of the secret, so this
    // is the one chance to note it down.
    const auto cron = access.MakeToken(store, "cron", WebRole::Operator, reason);
    ASSERT_TRUE(cron) << reason;
    const auto admin = access.MakeToken(store, "deploy-1", WebRole::Admin, reason);
    ASSERT_TRUE(admin) << reason;
    EXPECT_TRUE(cron->starts_with("cron."));
    // A token is its name, a dot and the secret; "cron." takes the first 5 characters.
    const std::string secret = cron->substr(5);
    EXPECT_EQ(secret.size(), kTokenSecretLength);
    ExpectNowhereInStore(store, secret);

    // Another run reads the same tokens from the file.
    WebCredentials later;
    later.Load(store);
    ASSERT_EQ(later.Tokens().size(), 2u);
    const WebIdentity who = later.Check(*cron);
    EXPECT_EQ(who.role, WebRole::Operator);
    EXPECT_EQ(who.token, "cron");
    EXPECT_EQ(who.Describe(), "token cron (operator)");
    EXPECT_EQ(later.Check(*admin).role, WebRole::Admin);
    // An existing name and the right length are not enough, because the secret itself has to
    // match.
    EXPECT_EQ(later.Check("cron." + std::string(kTokenSecretLength, 'A')).role, WebRole::None);
    EXPECT_EQ(later.Check("deploy-1." + secret).role, WebRole::None);  // another token's secret

    // Revoking must work at once in this object, which accepted the token just before, and also in
    // the store, from which the next object loads.
    EXPECT_TRUE(later.RevokeToken(store, "cron"));
    EXPECT_EQ(later.Check(*cron).role, WebRole::None);
    WebCredentials after;
    after.Load(store);
    EXPECT_EQ(after.Check(*cron).role, WebRole::None);
    EXPECT_EQ(after.Check(*admin).role, WebRole::Admin);
}

TEST(WebCredentials, TokenNamesAreCheckedAndUnique) {
    MemoryProfileStore store;
    WebCredentials access;
    access.Load(store);
    std::string reason;
    ASSERT_TRUE(access.MakeToken(store, "cron", WebRole::Viewer, reason));
    // In order: empty, already taken, with a space, with a dot, 33 characters long, and not ASCII.
    // A dot cannot be part of a name because it separates the name from the secret.
    for (const std::string& name :
         {std::string(), std::string("cron"), std::string("a b"), std::string("dot.ted"),
          std::string(33, 'n'), std::string("名前")}) {
        EXPECT_FALSE(access.MakeToken(store, name, WebRole::Viewer, reason)) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
    EXPECT_FALSE(access.MakeToken(store, "nobody", WebRole::None, reason));
    // Only the first token exists, so no refused call left an entry behind.
    EXPECT_EQ(access.Tokens().size(), 1u);
}

TEST(WebCredentials, AFailedSaveKeepsTheOldPasswordInForce) {
    MemoryProfileStore store;
    WebCredentials access;
    access.Load(store);
    ASSERT_EQ(access.SetPassword(store, WebRole::Admin, "admin-password-1"), "");
    // Set only after the first password is saved; from here on writes fail as they would on a full
    // disk.
    store.FailWritesWith(ENOSPC);
    EXPECT_NE(access.SetPassword(store, WebRole::Admin, "admin-password-2"), "");
    // The new hash may take effect only once it is saved. Otherwise the running program would
    // accept a password that is lost at the next Load.
    EXPECT_EQ(access.Check("admin-password-1").role, WebRole::Admin);
    EXPECT_EQ(access.Check("admin-password-2").role, WebRole::None);
}

}  // namespace
}  // namespace glint
