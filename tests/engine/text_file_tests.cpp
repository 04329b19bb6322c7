// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "animation_display.h"
#include "board_fixture.h"
#include "text_file.h"

using namespace glint;
using namespace glint::testing;

namespace {

// Checks what ends up in the text buffer when the board loads a file, and what the host is told
// when a file is too large, missing, unreadable or not a regular file. The fixture marks part of
// the column store beforehand, so a test can tell a failure that blanks the display from one that
// leaves it alone. The host collects warnings and calls until they are cleared, which is why loops
// empty those lists before each load. Later tests cover conversion to cp932, a content folder
// replaced while the board runs, and the reporting of repeated failures.
const std::string kCaption = "エラー発生！";

struct LoadTextFileTest : ::testing::Test, BoardFixture {
    // Marks the 48 columns that BlankColumns(12) clears, and their neighbours.
    void MarkStore() {
        // The cleared region is words 96 to 191, 48 columns of 2 words. Marking 90 to 199 leaves
        // lit words on both sides of it.
        for (uint32_t w = 90; w < 200; ++w) board.display.ColumnStore[w] = 0xFFFF;
    }
    // True only if exactly that region is zero: words 95 and 192 must keep their marks, so
    // clearing too much fails as well as clearing too little. MarkStore has to run before the
    // load.
    bool UnitTwelveBlanked() const {
        const auto& s = board.display.ColumnStore;
        for (uint32_t w = 96; w < 192; ++w)
            if (s[w] != 0) return false;
        return s[95] == 0xFFFF && s[192] == 0xFFFF;
    }
    // The counterpart for outcomes that must not touch the display: every word set by MarkStore is
    // still lit.
    bool StoreUntouched() const {
        for (uint32_t w = 90; w < 200; ++w)
            if (board.display.ColumnStore[w] != 0xFFFF) return false;
        return true;
    }
};

// The letters run through A to Z and repeat, so shifted content compares unequal, which a run of
// one letter would hide. Each is a single byte in cp932 and UTF-8 alike, so n is also the expected
// text length.
std::string Bytes(size_t n) {
    std::string s(n, 'A');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + i % 26);
    return s;
}

// Root may open any file; dropping the DAC override capabilities for the scope
// makes file modes bind us too.
class WithoutDacOverride {
public:
    // A user other than root is already bound by file modes, so nothing is changed and active_
    // stays false, which keeps the destructor from writing capabilities that were not read.
    WithoutDacOverride() {
        if (::geteuid() != 0) return;
        Get();
        // The change is made on a copy, because saved_ must keep the original sets for the
        // destructor.
        __user_cap_data_struct changed[2] = {saved_[0], saved_[1]};
        // Both capabilities have numbers below 32 and so lie in the first element. Only the
        // effective set loses them; they stay in the permitted set, without which the destructor
        // could not raise them again.
        changed[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        Set(changed);
        active_ = true;
    }
    ~WithoutDacOverride() {
        if (active_) Set(saved_);
    }

private:
    void Get() {
        // Version 3 of this interface passes 64 capability bits as two 32-bit elements, so the
        // data must be an array of two. Pid 0 means the calling thread.
        __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capget, &h, saved_);
    }
    static void Set(__user_cap_data_struct* d) {
        __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &h, d);
    }
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

}  // namespace

TEST_F(LoadTextFileTest, SizesAroundTheLimit) {
    // The limit lies between 2047, the largest size shown, and 2048, the smallest refused. Size 0
    // is a valid, empty text and not an error.
    struct Case {
        size_t size;
        bool shown;
    } cases[] = {{0, true}, {1, true}, {2047, true}, {2048, false}, {5000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        host.warnings.clear();
        host.calls.clear();
        MarkStore();
        // A stale length shows that the load sets it in every case, including the 0 of an empty or
        // refused file.
        board.display.TextLength = 999;
        const std::string content = Bytes(c.size);
        WorkingFolder::Write("comment1.txt", content);

        EXPECT_EQ(LoadTextFile(board, "comment1.txt"), c.shown);
        if (c.shown) {
            EXPECT_TRUE(host.calls.empty());
            ASSERT_EQ(board.display.TextLength, c.size);
            EXPECT_EQ(std::string(board.display.TextBuffer.begin(),
                                  board.display.TextBuffer.begin() + c.size),
                      content);
            // Loading only fills the text buffer. Drawing into the column store is a separate
            // step, so the marks survive.
            EXPECT_TRUE(StoreUntouched());
        } else {
            EXPECT_EQ(board.display.TextLength, 0u);
            ASSERT_EQ(host.warnings.size(), 1u);
            EXPECT_EQ(host.warnings[0].text, "comment1.txtのファイルが大きすぎます。");
            EXPECT_EQ(host.warnings[0].caption, kCaption);
            // The cursor is shown before the message box.
            EXPECT_EQ(host.calls, (std::vector<std::string>{"cursor+", "warning"}));
            // Of the failures tested here, only the refusal for size blanks these columns; a
            // missing or unreadable file leaves the store as it was.
            EXPECT_TRUE(UnitTwelveBlanked());
        }
    }
}

TEST_F(LoadTextFileTest, TooLargeWhileStartupLoadingLeavesCursorHidden) {
    WorkingFolder::Write("comment2.txt", Bytes(3000));
    // While this flag is set the loader leaves out the cursor call, but the warning still appears.
    board.flags.startupLoading = true;
    EXPECT_FALSE(LoadTextFile(board, "comment2.txt"));
    EXPECT_EQ(host.calls, std::vector<std::string>{"warning"});
    EXPECT_EQ(host.warnings[0].text, "comment2.txtのファイルが大きすぎます。");
}

TEST_F(LoadTextFileTest, MissingFileNamesItInTheMessage) {
    MarkStore();
    board.display.TextLength = 7;
    // A cp932 name (テスト.txt) appears converted in the message.
    EXPECT_FALSE(LoadTextFile(board, "\x83\x65\x83\x58\x83\x67.txt"));
    EXPECT_EQ(board.display.TextLength, 0u);
    ASSERT_EQ(host.warnings.size(), 1u);
    // A missing file is named with its full path, while the message for a file that is too large
    // has the bare name.
    EXPECT_EQ(host.warnings[0].text, InCurrentFolder("テスト.txt") + "がありません。");
    EXPECT_EQ(host.warnings[0].caption, kCaption);
    EXPECT_EQ(host.calls, std::vector<std::string>{"warning"});  // cursor unchanged
    EXPECT_TRUE(StoreUntouched());
}

TEST_F(LoadTextFileTest, Utf8FileArrivesAsCp932AndWhatCp932LacksIsNamed) {
    // "テスト" with a byte-order mark, then an emoji cp932 cannot hold.
    WorkingFolder::Write("comment4.txt",
                         "\xEF\xBB\xBF\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xF0\x9F\x98\x80");
    // A character that cannot be converted does not make the load fail: the text is shown with a
    // question mark in its place, and the warning names the character.
    EXPECT_TRUE(LoadTextFile(board, "comment4.txt"));
    // Three kana of two bytes each and one question mark make 7. The byte-order mark adds nothing.
    ASSERT_EQ(board.display.TextLength, 7u);
    EXPECT_EQ(std::string(board.display.TextBuffer.begin(), board.display.TextBuffer.begin() + 7),
              "\x83\x65\x83\x58\x83\x67?");
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text,
              InCurrentFolder("comment4.txt") + "の文字 \xF0\x9F\x98\x80 を表示できません。");
    EXPECT_EQ(host.warnings[0].caption, kCaption);

    // Plain cp932 is left as it is, without a word.
    host.warnings.clear();
    // These bytes are not valid UTF-8, since 0x83 cannot begin a character there, and they must
    // arrive unchanged.
    WorkingFolder::Write("comment5.txt", "\x83\x65\x83\x58");
    EXPECT_TRUE(LoadTextFile(board, "comment5.txt"));
    EXPECT_EQ(board.display.TextLength, 4u);
    EXPECT_EQ(board.display.TextBuffer[0], 0x83);
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(LoadTextFileTest, ReadOnlyFileIsShown) {
    WorkingFolder::Write("headline1.txt", "ABC");
    ::chmod("headline1.txt", 0444);
    // Lives until the end of the test, so the load runs with the file mode in force. Opening the
    // file for writing as well would fail here.
    WithoutDacOverride readOnlyForUs;
    EXPECT_TRUE(LoadTextFile(board, "headline1.txt"));
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_EQ(board.display.TextLength, 3u);
    EXPECT_EQ(board.display.TextBuffer[2], 'C');
}

TEST_F(LoadTextFileTest, UnreadableFileIsReportedAsTooLarge) {
    WorkingFolder::Write("comment4.txt", "ABC");
    ::chmod("comment4.txt", 0222);
    // Without this, root could read the file in spite of its mode and the test would see a
    // successful load.
    WithoutDacOverride noBypass;
    MarkStore();
    EXPECT_FALSE(LoadTextFile(board, "comment4.txt"));
    EXPECT_EQ(board.display.TextLength, 0u);
    ASSERT_EQ(host.warnings.size(), 1u);
    // The text is the same as for a file over the limit, so only the missing cursor call and the
    // untouched store tell the two apart.
    EXPECT_EQ(host.warnings[0].text, "comment4.txtのファイルが大きすぎます。");
    EXPECT_EQ(host.calls, std::vector<std::string>{"warning"});  // not the size path
    EXPECT_TRUE(StoreUntouched());
}

// Neither may block: a pipe without a writer would hang a plain open or read.
TEST_F(LoadTextFileTest, FolderAndPipeAreReportedWithoutBlocking) {
    std::filesystem::create_directory("comment1.txt");
    // No writer ever opens this pipe, so a plain open for reading would wait forever and hang the
    // test run.
    ASSERT_EQ(::mkfifo("comment2.txt", 0644), 0);
    for (const char* name : {"comment1.txt", "comment2.txt"}) {
        SCOPED_TRACE(name);
        host.warnings.clear();
        host.calls.clear();
        board.display.TextLength = 5;
        EXPECT_FALSE(LoadTextFile(board, name));
        EXPECT_EQ(board.display.TextLength, 0u);
        ASSERT_EQ(host.warnings.size(), 1u);
        EXPECT_EQ(host.warnings[0].text, std::string(name) + "のファイルが大きすぎます。");
        EXPECT_EQ(host.calls, std::vector<std::string>{"warning"});
    }
}

// Windows' "Unicode" (UTF-16 with its mark, either byte order) and UTF-8 are
// held as cp932, and the limit counts what the board holds: 700 kanji are
// 2,100 bytes of UTF-8 but 1,400 of cp932.
TEST_F(LoadTextFileTest, UnicodeFilesAreHeldAsCp932AndTheLimitCountsCp932Bytes) {
    // Puts the mark first and then splits each 16-bit unit by byte order: 'A' becomes 41 00 in
    // little endian and 00 41 in big endian. The braces build the string from two chars, so a zero
    // byte is kept. A surrogate pair is simply two such units.
    auto utf16 = [](const std::u16string& text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t u : text) {
            const char hi = char(u >> 8), lo = char(u & 0xFF);
            bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return bytes;
    };
    auto times = [](const std::string& s, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string hon = "\x96\x7B";  // 本 in cp932
    // The file size does not decide: 1023 kanji take 3069 bytes in UTF-8 but 2046 in cp932 and are
    // shown, while 1024 take 2048 in cp932 and are refused. Likewise 2047 letters in UTF-16 make a
    // file of 4096 bytes that still fits. The surrogate pair is one character, so it becomes one
    // question mark, not two.
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> held;  // nullopt: refused as too large
    } cases[] = {
        {"UTF-16LE", utf16(u"閉店 12", false), "\x95\xC2\x93\x58 12"},
        {"UTF-16BE", utf16(u"閉店 12", true), "\x95\xC2\x93\x58 12"},
        {"UTF-16 surrogate pair", utf16(u"A\U0001F600", false), "A?"},
        {"700 kanji in UTF-8", times("\xE6\x9C\xAC", 700), times(hon, 700)},
        {"1023 kanji in UTF-8", times("\xE6\x9C\xAC", 1023), times(hon, 1023)},
        {"1024 kanji in UTF-8", times("\xE6\x9C\xAC", 1024), std::nullopt},
        {"2047 letters in UTF-16", utf16(std::u16string(2047, u'A'), false),
         std::string(2047, 'A')},
        {"2048 letters in UTF-16", utf16(std::u16string(2048, u'A'), false), std::nullopt},
        {"1024 kanji in cp932", times(hon, 1024), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.warnings.clear();
        WorkingFolder::Write("comment3.txt", c.bytes);
        EXPECT_EQ(LoadTextFile(board, "comment3.txt"), c.held.has_value());
        const std::string held(board.display.TextBuffer.begin(),
                               board.display.TextBuffer.begin() + board.display.TextLength);
        // Warnings are counted only for refusals, because a text that is held can still bring one,
        // as an emoji does.
        if (c.held) {
            EXPECT_EQ(held, *c.held);
        } else {
            EXPECT_EQ(board.display.TextLength, 0u);
            ASSERT_EQ(host.warnings.size(), 1u);
            EXPECT_EQ(host.warnings[0].text, "comment3.txtのファイルが大きすぎます。");
        }
    }
}

// Tells which warnings were news for the log and which were shown again.
struct NoticeHost : RecordingHost {
    // Kept apart from the inherited warnings list, so a test can compare first reports and repeats
    // separately.
    std::vector<std::string> again;
    void ShowWarningAgain(const std::string& text, const std::string&) override {
        again.push_back(text);
    }
};

// The content folder is found by its path at every file: a folder moved away
// and made anew under the same name (a USB stick mounted again) is the one
// read, and a missing file names the folder's path, not where the board runs.
TEST_F(LoadTextFileTest, AFolderReplacedUnderItsNameIsTheOneRead) {
    namespace fs = std::filesystem;
    // Made absolute before the working directory changes below, so that it goes on naming the same
    // place.
    const fs::path content = fs::current_path() / "content";
    fs::create_directory(content);
    WorkingFolder::Write("content/comment1.txt", "old");
    WorkingFolder::Write("content/animate1.ani", std::string(192, '\x01'));
    board.folder = content.string();
    fs::create_directory("elsewhere");
    // From here on the bare name comment1.txt does not exist in the working directory, so a load
    // succeeds only through board.folder.
    fs::current_path("elsewhere");
    ASSERT_TRUE(LoadTextFile(board, "comment1.txt"));

    // The old folder and its files live on under another name. A board that kept the folder open
    // would go on reading "old" from there.
    fs::rename(content, content.parent_path() / "old");
    fs::create_directory(content);
    WorkingFolder::Write((content / "comment1.txt").string(), "new!");
    ASSERT_TRUE(LoadTextFile(board, "comment1.txt"));
    EXPECT_EQ(std::string(board.display.TextBuffer.begin(), board.display.TextBuffer.begin() + 4),
              "new!");
    fs::remove_all(content.parent_path() / "old");

    host.warnings.clear();
    EXPECT_FALSE(LoadTextFile(board, "comment2.txt"));
    // The animation existed only in the first folder, so it has to be reported missing from the
    // new one.
    EXPECT_FALSE(LoadAnimationFile(board, "animate1.ani"));
    ASSERT_EQ(host.warnings.size(), 2u);
    EXPECT_EQ(host.warnings[0].text, (content / "comment2.txt").string() + "がありません。");
    EXPECT_EQ(host.warnings[1].text, (content / "animate1.ani").string() + "がありません。");
}

// A file that stays missing is news once; it is news again when what is wrong
// with it changes, or after it was read well in between.
TEST(FileNotices, AFileThatStaysMissingIsLoggedOnceAndAgainOnlyWhenItChanges) {
    // The fixture is not used because the board needs a NoticeHost. The board is declared last and
    // so destroyed first, before the host, clock and store it was given.
    WorkingFolder folder;
    NoticeHost host;
    SettableClock clock;
    MemoryProfileStore store;
    Board board{host, clock, store};
    const std::string missing = InCurrentFolder("comment1.txt") + "がありません。";
    const std::string tooLarge = "comment1.txtのファイルが大きすぎます。";
    const std::string otherMissing = InCurrentFolder("animate2.ani") + "がありません。";

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> news, again;  // after the step, in total
    };
    // The steps build on each other and cannot be reordered. Repeating the same failure adds to
    // the second list only. A different failure of the same file is news, and after a good read
    // the old message is news once more, so it stands twice in the first list at the end.
    const std::vector<Step> steps = {
        {"missing", [&] { LoadTextFile(board, "comment1.txt"); }, {missing}, {}},
        {"still missing", [&] { LoadTextFile(board, "comment1.txt"); }, {missing}, {missing}},
        {"another file",
         [&] { LoadAnimationFile(board, "animate2.ani"); },
         {missing, otherMissing},
         {missing}},
        {"too large now",
         [&] {
             WorkingFolder::Write("comment1.txt", std::string(3000, 'x'));
             LoadTextFile(board, "comment1.txt");
         },
         {missing, otherMissing, tooLarge},
         {missing}},
        {"read well, then missing again",
         [&] {
             WorkingFolder::Write("comment1.txt", "ok");
             LoadTextFile(board, "comment1.txt");
             std::filesystem::remove("comment1.txt");
             LoadTextFile(board, "comment1.txt");
         },
         {missing, otherMissing, tooLarge, missing},
         {missing}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Only the texts are compared, so the captions are left out.
        std::vector<std::string> news;
        for (const auto& w : host.warnings) news.push_back(w.text);
        EXPECT_EQ(news, step.news);
        EXPECT_EQ(host.again, step.again);
    }
}

TEST(SetTextBuffer, CutsToTheBuffer) {
    DisplayState d;
    SetTextBuffer(d, std::string(3000, 'x'));
    EXPECT_EQ(d.TextLength, kTextBufferBytes);
    // A shorter text after a full buffer must bring the length down again, not just overwrite the
    // first bytes.
    SetTextBuffer(d, "ab");
    EXPECT_EQ(d.TextLength, 2u);
    EXPECT_EQ(d.TextBuffer[1], 'b');
}
