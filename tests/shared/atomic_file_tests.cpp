// SPDX-License-Identifier: MIT
// Writes through symbolic links: the link stays a link with its own text, the
// file at the end of it gets the new bytes, and nothing is left beside either.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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

}  // namespace
}  // namespace glint
