// SPDX-License-Identifier: MIT
// Writes through symbolic links: the link stays a link with its own text, the
// file at the end of it gets the new bytes, and nothing is left beside either.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "save_faults.h"
#include "scratch_dir.h"

namespace glint {
namespace {

namespace fs = std::filesystem;
using namespace glint::testing;

struct Link {
    const char* at;    // inside the scratch folder
    const char* text;  // as stored; "/" first means inside the scratch folder, absolute
};

struct LinkCase {
    const char* name;
    std::vector<Link> links;
    const char* written;  // the path the write is given
    const char* target;   // the file that must get the bytes
    bool targetExisted = true;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkFolder : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"/home", "/dotfiles", "/dotfiles/deep"})
            fs::create_directory(dir_ + folder);
    }

    std::string At(const std::string& relative) const { return dir_ + "/" + relative; }
    std::string LinkText(const Link& link) const {
        return link.text[0] == '/' ? dir_ + link.text : std::string(link.text);
    }

    ScratchDir scratch_;
    const std::string dir_ = scratch_.Path();
};

class WriteThroughLink : public LinkFolder, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(WriteThroughLink, TargetGetsTheBytesAndTheLinksStay) {
    const LinkCase& c = GetParam();
    if (c.targetExisted) {
        ASSERT_TRUE(WriteFileAtomically(At(c.target), std::string("old contents")));
        ASSERT_EQ(::chmod(At(c.target).c_str(), 0640), 0);
    }
    for (const Link& link : c.links)
        ASSERT_EQ(::symlink(LinkText(link).c_str(), At(link.at).c_str()), 0) << link.at;
    std::map<std::string, std::set<std::string>> before;
    for (const char* folder : {"home", "dotfiles", "dotfiles/deep"})
        before[folder] = Names(At(folder));

    ASSERT_TRUE(WriteFileAtomically(At(c.written), std::string("new contents")));

    const auto target = WriteTarget(At(c.written));
    ASSERT_TRUE(target);
    EXPECT_EQ(fs::weakly_canonical(*target), fs::weakly_canonical(At(c.target)));
    for (const Link& link : c.links) {
        EXPECT_TRUE(fs::is_symlink(At(link.at))) << link.at;
        EXPECT_EQ(fs::read_symlink(At(link.at)).string(), LinkText(link)) << link.at;
    }
    EXPECT_FALSE(fs::is_symlink(At(c.target)));
    EXPECT_EQ(ReadAll(At(c.target)), "new contents");
    EXPECT_EQ(ReadAll(At(c.written)), "new contents");
    // The file at the end keeps its mode; no temporary file is left anywhere.
    struct stat st {};
    ASSERT_EQ(::stat(At(c.target).c_str(), &st), 0);
    if (c.targetExisted) {
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    const std::string targetName = fs::path(c.target).filename();
    for (const char* folder : {"home", "dotfiles", "dotfiles/deep"}) {
        std::set<std::string> expected = before[folder];
        if (!c.targetExisted && fs::path(c.target).parent_path() == folder)
            expected.insert(targetName);
        EXPECT_EQ(Names(At(folder)), expected) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, WriteThroughLink,
    ::testing::Values(LinkCase{"RelativeInTheSameFolder",
                               {{"home/a.conf", "a-real.conf"}},
                               "home/a.conf",
                               "home/a-real.conf"},
                      LinkCase{"RelativeIntoAnotherFolder",
                               {{"home/a.conf", "../dotfiles/a.conf"}},
                               "home/a.conf",
                               "dotfiles/a.conf"},
                      LinkCase{"Absolute",
                               {{"home/a.conf", "/dotfiles/a.conf"}},
                               "home/a.conf",
                               "dotfiles/a.conf"},
                      // Each relative text is read from the folder of the link that holds it.
                      LinkCase{"Chain",
                               {{"home/a.conf", "../dotfiles/hop"},
                                {"dotfiles/hop", "deep/hop2"},
                                {"dotfiles/deep/hop2", "/dotfiles/deep/../a.conf"}},
                               "home/a.conf",
                               "dotfiles/a.conf"},
                      LinkCase{"DanglingCreatesItsTarget",
                               {{"home/a.conf", "../dotfiles/deep/new.conf"}},
                               "home/a.conf",
                               "dotfiles/deep/new.conf",
                               false},
                      LinkCase{"PlainFile", {}, "home/a.conf", "home/a.conf"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(LinkFolder, LinksThatLeadNowhereFailAndChangeNothing) {
    // A loop, and a dangling link into a folder that does not exist.
    ASSERT_EQ(::symlink("b", At("home/a").c_str()), 0);
    ASSERT_EQ(::symlink("a", At("home/b").c_str()), 0);
    ASSERT_EQ(::symlink("../missing/x.conf", At("home/c").c_str()), 0);
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically(At("home/a"), std::string("new")));
    EXPECT_EQ(errno, ELOOP);
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically(At("home/c"), std::string("new")));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(Names(At("home")), (std::set<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(fs::exists(At("missing")));
    for (const char* link : {"home/a", "home/b", "home/c"}) EXPECT_TRUE(fs::is_symlink(At(link)));
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Another user planted a link in a sticky folder anyone may write: our save
// must not follow it into our own files. Links of ours, or of the folder's
// owner, are followed as anywhere else. Planting a link of another user
// takes root (lchown).
TEST_F(LinkFolder, InAStickySharedFolderOnlyLinksOfOursOrOfTheFoldersOwnerAreFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a link of another user";
    constexpr uid_t kOther = 54321, kFolderOwner = 54322;
    struct Case {
        const char* name;
        uid_t linkOwner, folderOwner;
        mode_t folderMode;
        bool followed;
    } cases[] = {
        {"another user's link in /tmp-like folder", kOther, 0, 01777, false},
        {"our own link there", 0, 0, 01777, true},
        {"the folder owner's link", kFolderOwner, kFolderOwner, 01777, true},
        {"another user's link, folder not sticky", kOther, 0, 0777, true},
        {"another user's link, sticky but not world-writable", kOther, 0, 01775, true},
    };
    const std::string shared = At("shared"), victim = At("home/notes.txt");
    fs::create_directory(shared);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileAtomically(victim, std::string("my notes")));
        const std::string link = shared + "/show.ani";
        fs::remove(link);
        ASSERT_EQ(::symlink("../home/notes.txt", link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        errno = 0;
        EXPECT_EQ(WriteFileAtomically(link, std::string("animation")), c.followed);
        EXPECT_EQ(ReadWhole(victim), c.followed ? "animation" : "my notes");
        if (!c.followed) {
            EXPECT_EQ(errno, EACCES);
        }
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(Names(shared), std::set<std::string>{"show.ani"}) << "nothing left beside it";
    }
}

// A file made read-only (0444) is not replaced, although its folder allows
// it: errno says read-only, so the user reads the read-only message.
TEST_F(LinkFolder, AReadOnlyTargetIsRefusedAsReadOnly) {
    const std::string file = At("home/show.ani");
    ASSERT_TRUE(WriteFileAtomically(file, std::string("kept")));
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(::symlink("show.ani", At("home/link.ani").c_str()), 0);
    for (const char* path : {"home/show.ani", "home/link.ani"}) {
        SCOPED_TRACE(path);
        errno = 0;
        EXPECT_FALSE(WriteFileAtomically(At(path), std::string("replaced")));
        EXPECT_EQ(errno, EROFS);
        EXPECT_EQ(ReadWhole(file), "kept");
    }
    EXPECT_EQ(Names(At("home")), (std::set<std::string>{"show.ani", "link.ani"}));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0444));
}

// A save killed half-way (kill -9) leaves its temporary file; the next save of
// the same file removes it. Temporary files of a save still running, of other
// files and of other programs stay.
TEST_F(LinkFolder, StaleTemporaryFilesOfOurSavesAreRemovedByTheNextSave) {
    const std::string target = At("home/X.ani");
    const std::string pattern = TemporaryPatternBeside(target);
    EXPECT_EQ(pattern, At("home/.X.ani.glint-") + std::to_string(::getpid()) + "-XXXXXX");

    // A child that dies in the middle of its save.
    const pid_t child = ::fork();
    if (child == 0) {
        std::string temp = TemporaryPatternBeside(target);
        const int fd = ::mkstemp(temp.data());
        ::_exit(fd >= 0 && ::write(fd, "half", 4) == 4 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::string killed = ".X.ani.glint-" + std::to_string(child) + "-";
    std::set<std::string> before = Names(At("home"));
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(before.begin()->rfind(killed, 0), 0u) << *before.begin();

    // A save of ours an hour old (its process id taken again since), a save
    // running in a live process (pid 1), another file's and someone else's.
    const std::string live = ".X.ani.glint-1-abcdef",
                      old = ".X.ani.glint-" + std::to_string(::getpid()) + "-olddd1";
    const std::vector<std::string> kept = {live, ".Y.ani.glint-1-abcdef", "X.ani.abcdef",
                                           ".X.ani.glint-x-abcdef"};
    for (const std::string& name : kept) ASSERT_TRUE(WriteFileAtomically(At("home/") + name, "x"));
    ASSERT_TRUE(WriteFileAtomically(At("home/") + old, std::string("x")));
    const std::time_t hoursAgo = std::time(nullptr) - 2 * 3600;
    const timespec times[2] = {{hoursAgo, 0}, {hoursAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (At("home/") + old).c_str(), times, 0), 0);

    ASSERT_TRUE(WriteFileAtomically(target, std::string("whole")));
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("X.ani");
    EXPECT_EQ(Names(At("home")), expected);
    EXPECT_EQ(ReadWhole(target), "whole");
}

}  // namespace
}  // namespace glint
