// SPDX-License-Identifier: MIT
// Saves under fault: a disk that fills up in the middle of a write, a folder
// that cannot be written, a target that cannot be replaced. Each time the save
// reports the failure, the old file is whole and nothing is left beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSettings>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ani_format.h"
#include "atomic_file.h"
#include "qsettings_profile_store.h"
#include "save_faults.h"
#include "scratch_dir.h"

namespace glint {
namespace {

namespace fs = std::filesystem;
using namespace glint::testing;

class SaveFault : public ::testing::Test {
protected:
    ScratchDir scratch_;
    const std::string dir_ = scratch_.Path();
};

TEST_F(SaveFault, AtomicWriteFailsWholeAndLeavesTheOldFile) {
    const std::string target = dir_ + "/file.bin";
    const std::string old = "the old contents";
    const std::string fresh(5000, 'n');
    for (const Fault& fault : Faults()) {
        SCOPED_TRACE(fault.name);
        if (fault.needsUserWithoutRoot && RootIgnoresModes()) continue;
        ASSERT_TRUE(WriteFileAtomically(target, old));
        {
            auto applied = fault.apply(dir_);
            errno = 0;
            EXPECT_FALSE(WriteFileAtomically(target, fresh));
            // The reason survives the clean-up, for the caller's message.
            EXPECT_EQ(errno, fault.error);
        }
        EXPECT_EQ(ReadAll(target), old);
        EXPECT_EQ(Names(dir_), std::set<std::string>{"file.bin"});
    }
    // Once the fault is gone the same write goes through whole.
    EXPECT_TRUE(WriteFileAtomically(target, fresh));
    EXPECT_EQ(ReadAll(target), fresh);
}

TEST_F(SaveFault, AtomicWriteThatCannotReplaceItsTargetLeavesNothingBehind) {
    // A folder in the target's place: the rename fails after a complete write.
    const std::string target = dir_ + "/taken";
    fs::create_directory(target);
    std::ofstream(target + "/inside") << "kept";
    EXPECT_FALSE(WriteFileAtomically(target, std::string("new")));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(ReadAll(target + "/inside"), "kept");
    EXPECT_EQ(Names(dir_), std::set<std::string>{"taken"});
    // No folder at all: nothing is created.
    EXPECT_FALSE(WriteFileAtomically(dir_ + "/missing/file.bin", std::string("new")));
    EXPECT_FALSE(fs::exists(dir_ + "/missing"));
}

TEST_F(SaveFault, AtomicWriteKeepsTheModeOfTheFileItReplaces) {
    const std::string target = dir_ + "/private.bin";
    ASSERT_TRUE(WriteFileAtomically(target, std::string("one")));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(target, std::string("two")));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadAll(target), "two");
}

TEST_F(SaveFault, AnimationSaveThatFailsLeavesTheOldAnimation) {
    const std::string target = dir_ + "/animate1.ani";
    std::vector<AniScreen> old(2);
    old[0].fill(0x80000001u);
    old[1].fill(0x12345678u);
    ASSERT_TRUE(WriteAniFile(target, old));
    std::vector<AniScreen> fresh(kAniMaxScreens);
    for (AniScreen& s : fresh) s.fill(0xFFFFFFFFu);
    for (const Fault& fault : Faults()) {
        SCOPED_TRACE(fault.name);
        if (fault.needsUserWithoutRoot && RootIgnoresModes()) continue;
        {
            auto applied = fault.apply(dir_);
            EXPECT_FALSE(WriteAniFile(target, fresh));
        }
        const AniReadResult read = ReadAniFile(target);
        EXPECT_EQ(read.status, AniReadStatus::Ok);
        EXPECT_EQ(read.screens, old);
        EXPECT_EQ(Names(dir_), std::set<std::string>{"animate1.ani"});
    }
}

// The board's settings file under fault. The store writes it through a
// temporary file renamed over the old one, and never in place.
class SettingsSaveFault : public SaveFault {
protected:
    void SetUp() override {
        SaveFault::SetUp();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(dir_));
        QSettingsProfileStore store(QStringLiteral("Glint_board"));
        store.Write("Data", "PortNumber", "5800");
        store.Write("Data", "CommentSelect", "1000000000");
        old_ = ReadAll(Conf());
        ASSERT_NE(old_.find("PortNumber=5800"), std::string::npos) << old_;
    }

    std::string Folder() const { return dir_ + "/Kestrel"; }
    std::string Conf() const { return Folder() + "/Glint_board.conf"; }

    std::string old_;
};

TEST_F(SettingsSaveFault, FailedSaveLeavesTheOldFileWholeAndSaysWhy) {
    // The folder case proves the write is not made in place: the file itself
    // stays writable.
    for (const Fault& fault : Faults()) {
        SCOPED_TRACE(fault.name);
        if (fault.needsUserWithoutRoot && RootIgnoresModes()) continue;
        QSettingsProfileStore store(QStringLiteral("Glint_board"));
        {
            auto applied = fault.apply(Folder());
            // One save, long enough to cross the part-way limit.
            store.Write("Data", "CommentSelect", std::string(3000, '1'));
        }
        EXPECT_EQ(ReadAll(Conf()), old_);
        EXPECT_EQ(Names(Folder()), std::set<std::string>{"Glint_board.conf"});
        const auto failure = store.LastWriteError();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->file, Conf());
        EXPECT_EQ(failure->error, fault.error);

        // The store still reads what it was given, and the next save that
        // goes through writes it too.
        EXPECT_EQ(store.Read("Data", "CommentSelect"), std::string(3000, '1'));
        store.Write("Data", "PortNumber", "5801");
        EXPECT_FALSE(store.LastWriteError());
        QSettingsProfileStore fresh(QStringLiteral("Glint_board"));
        EXPECT_EQ(fresh.Read("Data", "CommentSelect"), std::string(3000, '1'));
        EXPECT_EQ(fresh.GetInt("Data", "PortNumber", 0), 5801);
        ASSERT_TRUE(WriteFileAtomically(Conf(), old_));
    }
}

TEST_F(SettingsSaveFault, BatchReportsTheFailureOfItsOneWrite) {
    QSettingsProfileStore store(QStringLiteral("Glint_board"));
    {
        DiskFullAfter full(100);
        ProfileWriteBatch batch(store);
        for (int i = 1; i <= 10; ++i)
            store.WriteString("Data", "ScheduleComment" + std::to_string(i), "1,2,3,4,5");
        // Nothing is written before the batch ends.
        EXPECT_FALSE(store.LastWriteError());
    }
    ASSERT_TRUE(store.LastWriteError());
    EXPECT_EQ(store.LastWriteError()->error, EFBIG);
    EXPECT_FALSE(store.LastWriteError()->repeated);
    EXPECT_EQ(ReadAll(Conf()), old_);
    // Failures in a row are told apart from the first, so a program that
    // writes at every keystroke can say it once.
    {
        DiskFullAfter full(0);
        store.WriteInt("Data", "Clock", 1);
    }
    ASSERT_TRUE(store.LastWriteError());
    EXPECT_TRUE(store.LastWriteError()->repeated);
    // A later batch starts clean and saves what the failed one held.
    {
        ProfileWriteBatch batch(store);
        EXPECT_FALSE(store.LastWriteError());
    }
    EXPECT_FALSE(store.LastWriteError());
    EXPECT_NE(ReadAll(Conf()).find("ScheduleComment10=\"1,2,3,4,5\""), std::string::npos);
    {
        DiskFullAfter full(0);
        store.WriteInt("Data", "Clock", 0);
    }
    ASSERT_TRUE(store.LastWriteError());
    EXPECT_FALSE(store.LastWriteError()->repeated);
}

}  // namespace
}  // namespace glint
