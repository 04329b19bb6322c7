// SPDX-License-Identifier: MIT
// The content folder as the web API sees it: listing what the board would
// read, and changes that keep every file one the board can load.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ani_format.h"
#include "animation_display.h"
#include "board_fixture.h"
#include "comment_display.h"
#include "content_store.h"
#include "cp932.h"
#include "text_file.h"

namespace glint {
namespace {

using testing::BoardFixture;
using testing::WorkingFolder;

// Reads in binary so that the bytes compared are exactly those on disk. A file that can't be
// opened gives an empty string and no error, because the iterators meet at once.
std::string FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text must have a cp932 form, as the result of the conversion is dereferenced directly. Texts
// that can't be converted are passed as UTF-8 straight to the write calls instead.
std::string Cp932(const char* utf8) { return *cp932::FromUtf8(utf8); }

// The length grows in bytes, not characters: あ is three bytes in UTF-8, so 1024 of them give a
// 3072-byte string.
std::string Repeat(const char* text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

// Files beside the items that are not the items: a write left something behind.
std::vector<std::string> Strays() {
    std::vector<std::string> names;
    // Looks in the working folder itself without going into subfolders, and counts a leading dot
    // as the mark of a leftover, so comment1.txt and its like are passed over.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().front() == '.') names.push_back(entry.path());
    return names;
}

// gtest builds a new fixture for each test, so no board carries over. The tests name files
// relative to the current folder while the store goes through f.board, which works as long as both
// mean the same folder; AFailedWriteSaysWhy breaks that on purpose.
class ContentStore : public ::testing::Test {
protected:
    BoardFixture f;
};

// Each slot gets a different kind of file. Items count from 1 and the arrays from 0, so
// comment3.txt is looked up at comments[2].
TEST_F(ContentStore, ListsWhatTheBoardWouldRead) {
    WorkingFolder::Write("comment1.txt", Cp932("こんにちは"));
    WorkingFolder::Write("comment2.txt",
                         "\xEF\xBB\xBF"
                         "UTF-8 の文");  // read as the board reads it
    // A file of exactly kTextFileLimit bytes is already one too long; the longest that loads has
    // one byte less.
    WorkingFolder::Write("comment3.txt", std::string(kTextFileLimit, 'a'));
    WorkingFolder::Write("headline4.txt", Cp932("本日"));
    WorkingFolder::Write("comment_split4.txt", Cp932("特売"));
    // Two whole screens and one byte more, so a count that rounds down would say 2 where the board
    // shows 3.
    WorkingFolder::Write("animate5.ani", std::string(2 * kAniBytesPerScreen + 1, '\x01'));
    // A folder under an item's name: it has to be listed as present with a fault, neither skipped
    // nor counted as an animation.
    std::filesystem::create_directory("animate6.ani");

    const ContentListing list = ListContent(f.board);

    EXPECT_EQ(list.comments[0].text.text, "こんにちは");
    EXPECT_EQ(list.comments[1].text.text, "UTF-8 の文");
    EXPECT_TRUE(list.comments[2].text.present);
    // A file that can't be loaded stays visible in the list: present is true, the text is empty
    // and the fault tells why.
    EXPECT_EQ(list.comments[2].text.text, "");
    EXPECT_EQ(list.comments[2].text.fault, "comment3.txtのファイルが大きすぎます。");
    EXPECT_FALSE(list.comments[3].Present());
    EXPECT_EQ(list.splits[3].headline.text, "本日");
    EXPECT_EQ(list.splits[3].lower.text, "特売");
    EXPECT_FALSE(list.splits[0].Present());

    const ContentItem& anim = list.animations[4];
    EXPECT_TRUE(anim.present);
    EXPECT_EQ(anim.bytes, 2 * kAniBytesPerScreen + 1);
    EXPECT_EQ(anim.screens, 3);  // the started screen shows too
    struct stat st {};
    ASSERT_EQ(::stat("animate5.ani", &st), 0);
    EXPECT_EQ(anim.modified, st.st_mtim.tv_sec);
    EXPECT_TRUE(list.animations[5].present);
    EXPECT_EQ(list.animations[5].fault, "animate6.aniのファイルが大きすぎます。");
    EXPECT_FALSE(list.animations[6].present);
    for (int i = 0; i < kItemCount; ++i) EXPECT_EQ(list.comments[i].number, i + 1);
}

// The text mixes full-width characters, ASCII and ～, so one-byte and two-byte codes both have to
// survive the way to the file and back into the display.
TEST_F(ContentStore, CommentIsWrittenInCp932AndLoadedNextTime) {
    WorkingFolder::Write("comment2.txt", Cp932("古い"));
    f.UseRealFonts();
    ASSERT_TRUE(WriteComment(f.board, 2, "新しい文 ABC ～").Ok());
    EXPECT_EQ(FileBytes("comment2.txt"), Cp932("新しい文 ABC ～"));
    LoadCommentText(f.board, 2);
    EXPECT_EQ(HeldText(f.board.display), Cp932("新しい文 ABC ～"));
    EXPECT_TRUE(f.host.warnings.empty());
    EXPECT_TRUE(Strays().empty());
}

// All the refused cases run against the same file, which must still hold "old" after each one: a
// text is judged before the file is touched.
TEST_F(ContentStore, TextsTheFilesCannotHoldAreRefusedWithTheReason) {
    WorkingFolder::Write("comment1.txt", "old");
    struct Case {
        const char* name;
        std::string text;
        // A part of the message that must occur in it, not the whole message.
        const char* reason;
    };
    // The nul case gives its length, 3, because a plain literal would end at the zero byte. The
    // last case shows that the limit counts cp932 bytes: 1024 of あ make 2048 bytes there, one more
    // than the 2047 allowed.
    const Case cases[] = {
        {"hangul", "안녕", "「안」(U+C548) は電光掲示板に送れない文字です。"},
        {"emoji", "a\xF0\x9F\x98\x80",
         "「\xF0\x9F\x98\x80」(U+1F600) は電光掲示板に送れない文字です。"},
        {"nul", std::string("a\0b", 3), "U+0000"},
        {"too long", std::string(kTextFileLimit, 'x'), "2047 バイト以内"},
        {"too long in cp932", Repeat("あ", kTextFileLimit / 2), "cp932 で 2048 バイト"},
    };
    for (const Case& c : cases) {
        const ContentChange change = WriteComment(f.board, 1, c.text);
        EXPECT_EQ(change.fault, ContentFault::Refused) << c.name;
        EXPECT_NE(change.reason.find(c.reason), std::string::npos)
            << c.name << ": " << change.reason;
        EXPECT_EQ(FileBytes("comment1.txt"), "old") << c.name;
    }
    // The longest text the board reads is taken.
    EXPECT_TRUE(WriteComment(f.board, 1, std::string(kTextFileLimit - 1, 'x')).Ok());
    EXPECT_TRUE(LoadTextFile(f.board, "comment1.txt"));
}

TEST_F(ContentStore, SplitRowsAreCheckedTogetherAndLeftOutRowsKept) {
    WorkingFolder::Write("headline3.txt", "HEAD");
    WorkingFolder::Write("comment_split3.txt", "LOWER");
    // The headline alone would be accepted; the lower row has no cp932 form. Writing row by row
    // would leave the new headline beside the old lower text.
    const ContentChange refused = WriteSplit(f.board, 3, "新", std::string_view("안"));
    EXPECT_EQ(refused.fault, ContentFault::Refused);
    // rfind from position 0 tests the start of the string: the reason has to open with the name of
    // the row at fault.
    EXPECT_EQ(refused.reason.rfind("下段: ", 0), 0u) << refused.reason;
    EXPECT_EQ(FileBytes("headline3.txt"), "HEAD");  // nothing written when a row fails

    // nullopt leaves the row's file alone, so a caller can change one row without knowing the
    // other.
    ASSERT_TRUE(WriteSplit(f.board, 3, "新", std::nullopt).Ok());
    EXPECT_EQ(FileBytes("headline3.txt"), Cp932("新"));
    EXPECT_EQ(FileBytes("comment_split3.txt"), "LOWER");
}

TEST_F(ContentStore, AnimationsAreWholeScreensWithinTheBoardsLimit) {
    struct Case {
        uint64_t size;
        const char* reason;  // empty: taken
    };
    const Case cases[] = {
        {0, "画面がありません"},
        {kAniBytesPerScreen - 1, "画面の途中"},
        {kAniBytesPerScreen + 1, "画面の途中"},
        {kColumnStoreBytes + kAniBytesPerScreen, "animate4.aniのファイルが大きすぎます。"},
        {kAniBytesPerScreen, ""},
        {kColumnStoreBytes, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.size);
        // A pattern that wraps at 256, as in 37 * 7 = 259 giving 3. Neighbouring bytes differ, so
        // a shifted or swapped byte shows up when the file is read back.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
        const ContentChange change = WriteAnimation(f.board, 4, bytes);
        if (*c.reason == '\0') {
            ASSERT_TRUE(change.Ok()) << c.size << ": " << change.reason;
            ASSERT_TRUE(LoadAnimationFile(f.board, "animate4.ani"));
            EXPECT_EQ(f.board.display.TextLength, c.size);
            ContentChange why;
            // Reading gives the same bytes that were written, with nothing added or padded.
            EXPECT_EQ(ReadAnimation(f.board, 4, why), bytes);
        } else {
            EXPECT_EQ(change.fault, ContentFault::Refused) << c.size;
            EXPECT_NE(change.reason.find(c.reason), std::string::npos)
                << c.size << ": " << change.reason;
        }
    }
    EXPECT_TRUE(Strays().empty());
}

// A split is two files under one number and both must go, while the animation with the same number
// stays. Deleting again reports NotFound, not a silent success.
TEST_F(ContentStore, DeletesRemoveTheItemsFiles) {
    WorkingFolder::Write("headline7.txt", "H");
    WorkingFolder::Write("comment_split7.txt", "L");
    WorkingFolder::Write("animate7.ani", std::string(kAniBytesPerScreen, '\0'));
    EXPECT_TRUE(DeleteItem(f.board, ContentKind::Split, 7).Ok());
    EXPECT_FALSE(std::filesystem::exists("headline7.txt"));
    EXPECT_FALSE(std::filesystem::exists("comment_split7.txt"));
    EXPECT_TRUE(std::filesystem::exists("animate7.ani"));
    EXPECT_EQ(DeleteItem(f.board, ContentKind::Split, 7).fault, ContentFault::NotFound);
    EXPECT_TRUE(DeleteItem(f.board, ContentKind::Animation, 7).Ok());
    ContentChange why;
    EXPECT_FALSE(ReadAnimation(f.board, 7, why));
    EXPECT_EQ(why.fault, ContentFault::NotFound);
}

// 0 and 11 are the nearest numbers outside the range on either side. The empty folder at the end
// shows that no file such as comment0.txt was made on the way to the refusal.
TEST_F(ContentStore, ItemNumbersOutsideOneToTenAreNotFound) {
    for (int n : {0, 11, -1}) {
        EXPECT_EQ(WriteComment(f.board, n, "a").fault, ContentFault::NotFound) << n;
        EXPECT_EQ(WriteSplit(f.board, n, "a", "b").fault, ContentFault::NotFound) << n;
        EXPECT_EQ(WriteAnimation(f.board, n, std::vector<uint8_t>(192)).fault,
                  ContentFault::NotFound)
            << n;
        EXPECT_EQ(DeleteItem(f.board, ContentKind::Comment, n).fault, ContentFault::NotFound) << n;
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(ContentStore, AFailedWriteSaysWhy) {
    // The folder doesn't exist, so the write fails for a reason outside the text. That is Failed
    // with the system's error number, kept apart from Refused, where the content is to blame.
    f.board.folder = std::filesystem::current_path() / "gone";
    const ContentChange change = WriteComment(f.board, 5, "new");
    EXPECT_EQ(change.fault, ContentFault::Failed);
    EXPECT_EQ(change.error, ENOENT);
    EXPECT_EQ(change.reason, "comment5.txt を書けません。");
    EXPECT_EQ(WriteAnimation(f.board, 5, std::vector<uint8_t>(192)).error, ENOENT);
}

}  // namespace
}  // namespace glint
