// SPDX-License-Identifier: MIT
// The web remote's passwords at start and from `--web-password`, on a real
// settings file: nothing secret is ever in it in the clear, it is the owner's
// alone once it holds a hash, and a board without a terminal never makes a
// password nobody would see.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QLoggingCategory>

#include "qsettings_profile_store.h"
#include "scratch_dir.h"
#include "stored_credentials.h"

namespace glint {
namespace {

// Gives each test a settings file in a scratch directory. Text and Mode look at the file itself,
// not through the store, so they show what really reached the disk.
class BoardWebAccess : public ::testing::Test {
protected:
    QString File() const { return QString::fromStdString(scratch.Path() + "/Glint_board.conf"); }
    // The file starts out readable by everyone (0644), so a later 0600 shows that the code under
    // test changed it.
    void Write(const QByteArray& text) {
        QFile f(File());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        ::chmod(qPrintable(File()), 0644);
    }
    QByteArray Text() const {
        QFile f(File());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The struct starts zeroed, so a missing file gives mode 0. The mask drops the file type and
    // leaves the permission bits.
    mode_t Mode() const {
        struct stat st {};
        ::stat(qPrintable(File()), &st);
        return st.st_mode & 0777;
    }
    // A file to read standard input from.
    std::FILE* Input(const char* text) {
        // The caller must close the stream, which also deletes the temporary file. Without the
        // rewind, reading would start at the end and find nothing.
        std::FILE* in = std::tmpfile();
        std::fputs(text, in);
        std::rewind(in);
        return in;
    }

    testing::ScratchDir scratch;
};

TEST_F(BoardWebAccess, AHandTypedPasswordIsHashedAndTheFileMadePrivate) {
    Write("[Web]\nPort=8080\nPassword=typed-by-hand-123\n");
    QSettingsProfileStore store(SettingsFilePath{File()});
    WebCredentials credentials;
    // The last argument tells whether there is a terminal to show a made password on.
    const WebAccessStart start = StartWebAccess(credentials, store, File(), false);
    EXPECT_TRUE(start.serve);
    EXPECT_TRUE(start.madePassword.isEmpty());
    EXPECT_FALSE(Text().contains("typed-by-hand-123")) << Text().toStdString();
    // The hash goes under AdminPassword, although the typed password stood under Password.
    EXPECT_TRUE(Text().contains("AdminPassword=\"$argon2id$")) << Text().toStdString();
    EXPECT_EQ(Mode(), 0600u);
    EXPECT_EQ(credentials.Check("typed-by-hand-123").role, WebRole::Admin);
}

TEST_F(BoardWebAccess, WithoutPasswordOrTerminalTheWebStaysOffAndSaysHow) {
    Write("[Web]\nPort=8080\n");
    QSettingsProfileStore store(SettingsFilePath{File()});
    WebCredentials credentials;
    const WebAccessStart start = StartWebAccess(credentials, store, File(), false);
    EXPECT_FALSE(start.serve);
    EXPECT_TRUE(start.madePassword.isEmpty());
    // This one search covers both key names, since "AdminPassword" contains "Password" too.
    EXPECT_FALSE(Text().contains("Password"));
}

// No file is written first, so StartWebAccess has to create it as well as make the password.
TEST_F(BoardWebAccess, OnATerminalAnAdminPasswordIsMadeAndOnlyItsHashKept) {
    QSettingsProfileStore store(SettingsFilePath{File()});
    WebCredentials credentials;
    const WebAccessStart start = StartWebAccess(credentials, store, File(), true);
    EXPECT_TRUE(start.serve);
    ASSERT_EQ(start.madePassword.size(), int(kMadePasswordLength));
    EXPECT_FALSE(Text().contains(start.madePassword.toUtf8()));
    EXPECT_EQ(Mode(), 0600u);
    // Fresh credentials and a fresh store prove that the hash on disk is enough to log in, without
    // anything left in memory.
    WebCredentials later;
    QSettingsProfileStore reread(SettingsFilePath{File()});
    later.Load(reread);
    EXPECT_EQ(later.Check(start.madePassword.toStdString()).role, WebRole::Admin);
}

TEST_F(BoardWebAccess, WebPasswordStoresTheLineReadAsThatRolesHash) {
    Write("[Data]\ncommentspeed=80\n");
    QSettingsProfileStore store(SettingsFilePath{File()});
    // Takes the messages, so that they stay out of the test's own output.
    std::FILE* err = std::tmpfile();
    std::FILE* in = Input("operator-secret-1\r\n");
    EXPECT_EQ(StoreWebPasswordFromInput(store, File(), WebRole::Operator, in, err), 0);
    std::fclose(in);
    in = Input("short\n");
    // A password that is too short gives 1 and stores nothing, which the missing AdminPassword
    // below confirms.
    EXPECT_EQ(StoreWebPasswordFromInput(store, File(), WebRole::Admin, in, err), 1);
    std::fclose(in);
    std::fclose(err);

    EXPECT_FALSE(Text().contains("operator-secret-1"));
    EXPECT_TRUE(Text().contains("commentspeed=80"));
    EXPECT_FALSE(Text().contains("AdminPassword"));
    EXPECT_EQ(Mode(), 0600u);
    QSettingsProfileStore reread(SettingsFilePath{File()});
    WebCredentials credentials;
    credentials.Load(reread);
    EXPECT_EQ(credentials.Check("operator-secret-1").role, WebRole::Operator);
    // The input line ended in "\r\n". Had the '\r' been hashed with the password, this check would
    // match and the one above would not.
    EXPECT_EQ(credentials.Check("operator-secret-1\r").role, WebRole::None);
}

}  // namespace
}  // namespace glint
