// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "document.h"
#include "dot_grid.h"
#include "recording_editor_host.h"
#include "scratch_dir.h"
#include "unwritable_folder.h"

namespace glint {
namespace {

namespace fs = std::filesystem;

// Gives each test real files in a scratch folder, an editor state, a recording host and a
// document. Opening or making a document fills doc_, and InitialUpdate() then carries its screens
// into the active buffer. Saving goes the other way, from the active buffer through doc_ to the
// file. The tests therefore check the buffers, the document and the bytes on disk separately.
class DocumentTest : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the path is handed out. Empty input still creates a file, of size 0.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    // Reads in binary so no byte is translated. A file that cannot be opened gives an empty
    // vector.
    static std::vector<uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    glint::testing::ScratchDir scratch_;
    // Has to stay below scratch_: members are initialised in the order they are declared, and this
    // one asks scratch_ for its path.
    const fs::path dir_{scratch_.Path()};
    EditorState s_;
    RecordingEditorHost host_;
    AniDocument doc_;
};

TEST_F(DocumentTest, OpenedFileGoesIntoTheActiveBufferOnly) {
    // A screen is 48 columns of 4 bytes, 192 in all. The columns are stored low byte first, so
    // byte 3 holds the top rows: 0x80 there becomes 0x80000000, while 0x01 in byte 0 of a column
    // is the bottom row.
    std::vector<uint8_t> bytes(3 * 192, 0);
    bytes[3] = 0x80;             // screen 1, column 0, top row
    bytes[192 + 47 * 4] = 0x01;  // screen 2, column 47, bottom row
    const std::string path = Write("a.ani", bytes);
    BufferScreen(s_, 1, 1)[5] = 0x1234;
    // Lies beyond the three screens of the file, so the update has to bring the position back to
    // 1.
    s_.current = 6;

    ASSERT_EQ(OpenDocument(path, s_, host_, doc_), OpenResult::Loaded);
    InitialUpdate(s_, host_, doc_);
    EXPECT_EQ(s_.buffers[0].count, 3);
    EXPECT_EQ(s_.buffers[0].shownCount, 3);
    EXPECT_EQ(s_.current, 1);
    EXPECT_EQ(s_.navMax, 3);
    EXPECT_TRUE(DotLit(ActiveScreen(s_, 1), {0, 0}));
    EXPECT_EQ(ActiveScreen(s_, 1)[0], 0x80000000u);
    EXPECT_EQ(ActiveScreen(s_, 2)[47], 1u);
    EXPECT_EQ(BufferScreen(s_, 1, 1)[5], 0x1234u);
    EXPECT_TRUE(host_.warnings.empty());
}

// A refused file leaves the document as it was (it never takes the file's
// screens nor, in the frame, its name); an empty one holds nothing to lose and
// opens as the screens that are there.
TEST_F(DocumentTest, RejectedFilesKeepTheScreens) {
    // 193 is not a multiple of 192, and 801 whole screens are one more than a buffer can hold. The
    // size 0 is a case of its own and no error.
    struct Case {
        const char* name;
        size_t size;
        OpenResult result;
    } cases[] = {{"193 bytes", 193, OpenResult::Refused},
                 {"801 screens", 801 * 192, OpenResult::Refused},
                 {"empty", 0, OpenResult::Kept}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorState s;
        RecordingEditorHost host;
        s.buffers[0].count = 12;
        ActiveScreen(s, 12)[3] = 0xF0F0F0F0u;
        s.current = 5;
        AniDocument doc;
        // The document has 3 screens and the buffer 12, so the count afterwards tells whether the
        // document was left alone or filled from the buffer.
        doc.length = 3 * 192;
        doc.screens[0][0] = 0x0Fu;
        const std::string path = Write("bad.ani", std::vector<uint8_t>(c.size, 0xFF));

        ASSERT_EQ(OpenDocument(path, s, host, doc), c.result);
        EXPECT_EQ(s.buffers[0].count, 12);
        EXPECT_EQ(ActiveScreen(s, 12)[3], 0xF0F0F0F0u);
        EXPECT_EQ(s.current, 5);
        if (c.result == OpenResult::Refused) {
            EXPECT_EQ(doc.ScreenCount(), 3);
            EXPECT_EQ(doc.screens[0][0], 0x0Fu);
            ASSERT_EQ(host.warnings.size(), 1u);
            EXPECT_EQ(host.warnings[0].text, "aniファイルではありません。");
            EXPECT_EQ(host.warnings[0].caption, "エラー発生！");
        } else {
            // For an empty file the document takes over the buffer's screens, so screen 12 is
            // found at index 11.
            EXPECT_EQ(doc.ScreenCount(), 12);
            EXPECT_EQ(doc.screens[11][3], 0xF0F0F0F0u);
            EXPECT_TRUE(host.warnings.empty());
        }
    }
}

// These two failures are told by the result alone. The host gets no warning, and the document
// keeps its ten screens.
TEST_F(DocumentTest, MissingAndUnreadableFilesAreTold) {
    EXPECT_EQ(OpenDocument((dir_ / "none.ani").string(), s_, host_, doc_), OpenResult::Missing);
    // A folder exists under the name but cannot be read as a file, which separates CannotRead from
    // Missing.
    fs::create_directory(dir_ / "folder.ani");
    EXPECT_EQ(OpenDocument((dir_ / "folder.ani").string(), s_, host_, doc_),
              OpenResult::CannotRead);
    EXPECT_TRUE(host_.warnings.empty());
    EXPECT_EQ(doc_.ScreenCount(), 10);
}

TEST_F(DocumentTest, NewDocumentIsTenBlankScreensInTheActiveBuffer) {
    s_.active = 1;
    s_.buffers[1].count = 40;
    // Leaves marks in the active buffer, in another buffer and in the document. The first and the
    // last must vanish, and the one in buffer 0 must survive.
    ActiveScreen(s_, 2)[0] = 7;
    BufferScreen(s_, 0, 2)[0] = 9;
    doc_.screens[3][3] = 1;
    NewDocument(doc_);
    InitialUpdate(s_, host_, doc_);
    EXPECT_EQ(s_.buffers[1].count, 10);
    EXPECT_EQ(ActiveScreen(s_, 2)[0], 0u);
    EXPECT_EQ(BufferScreen(s_, 0, 2)[0], 9u);

    const std::string path = (dir_ / "new.ani").string();
    ASSERT_TRUE(SaveDocument(path, s_, doc_));
    // Ten blank screens of 192 bytes make 1920.
    EXPECT_EQ(Read(path), std::vector<uint8_t>(1920, 0));
}

TEST_F(DocumentTest, SaveWritesTheScreensUpToTheCountAsTheyAreNow) {
    s_.buffers[0].count = 37;
    ActiveScreen(s_, 37)[0] = 0x80000001u;
    ActiveScreen(s_, 38)[0] = 0xFFFFFFFFu;  // beyond the count: not saved
    const std::string path = (dir_ / "out.ani").string();
    ASSERT_TRUE(SaveDocument(path, s_, doc_));
    const std::vector<uint8_t> bytes = Read(path);
    // 37 screens of 192 bytes are 7104. Screen 37 starts at byte 36 * 192, where 0x80000001 is
    // stored as 01 00 00 80.
    ASSERT_EQ(bytes.size(), 7104u);
    EXPECT_EQ(bytes[36 * 192 + 0], 0x01);
    EXPECT_EQ(bytes[36 * 192 + 3], 0x80);
    EXPECT_EQ(doc_.length, 7104);
}

TEST_F(DocumentTest, FailedSaveLeavesTheOldFile) {
    const std::vector<uint8_t> old(192, 0x5A);
    const std::string path = Write("keep.ani", old);
    ActiveScreen(s_, 1)[0] = 1;
    {
        // The block ends the guard before the old file is read back and the folder listed.
        UnwritableFolder guard(dir_);
        EXPECT_FALSE(SaveDocument(path, s_, doc_));
    }
    EXPECT_EQ(Read(path), old);
    // One entry means that the failed save left no partial or temporary file beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace glint
