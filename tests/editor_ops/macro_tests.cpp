// SPDX-License-Identifier: MIT
// The macro engine: the code table, tokenising, recording through the user's
// starts, insert mode, delete, break, optimisation, replay and the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cp932.h"
#include "macro_player.h"
#include "ops_fixture.h"
#include "screen_ops.h"
#include "unwritable_folder.h"

namespace glint::testing {
namespace {

namespace fs = std::filesystem;

// Drives the macro engine through the calls the editor uses and compares the comma-ended macro
// text, the visible rows, the step count and the screens. Recording tests send operations and
// navigation through the shared context, which adds to the macro while the screens change; replay
// tests mostly set the text directly and let PlayMacro act on the same state. The text may hold
// entries that have no row, so a row number and an entry number can differ, and several tests turn
// on that. The table and tokeniser tests need no editor.
class MacroTest : public EditorFixture {
public:
    glint::testing::ScratchDir dir;

    void SetUp() override { macro.record = true; }

    void Record(std::initializer_list<MacroCode> codes) {
        for (MacroCode c : codes) HandleOperation(ctx, c);
    }
};

TEST(MacroTableTest, FortyTwoCodesEachWithItsOwnTextAndOperation) {
    std::set<std::string> texts;
    for (int code = 1; code <= 42; ++code) {
        const MacroOperation* op = FindMacroOperation(code);
        ASSERT_NE(op, nullptr) << code;
        EXPECT_EQ(static_cast<int>(op->code), code);
        ASSERT_NE(op->run, nullptr);
        texts.insert(op->listText);
    }
    // The set collapses equal texts, so a size of 42 shows that no two codes share one. Codes 0
    // and 43 lie just outside the range and must give null.
    EXPECT_EQ(texts.size(), 42u);
    EXPECT_EQ(FindMacroOperation(0), nullptr);
    EXPECT_EQ(FindMacroOperation(43), nullptr);
    EXPECT_STREQ(MacroListText(14), "コピー　＋ＳＨＩＦＴ");
    EXPECT_STREQ(MacroListText(32), "Ｂｉｔｍａｐ取込");
    // The option buttons 1..6 in order carry 29, 30, 42, 31, 40, 41.
    const int options[] = {29, 30, 42, 31, 40, 41};
    // The codes don't run in step with the buttons: the third button is code 42, the fourth is 31.
    // Nothing may compute one from the other by an offset.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(MacroListText(options[i]), "オプション" + std::string(i == 0   ? "１"
                                                                        : i == 1 ? "２"
                                                                        : i == 2 ? "３"
                                                                        : i == 3 ? "４"
                                                                        : i == 4 ? "５"
                                                                                 : "６"));
}

TEST(MacroTokenizeTest, EntriesUpToTheLastCommaAndBeforeAnEmptyEntry) {
    struct Case {
        const char* text;
        std::vector<std::string> entries;
    };
    // An entry counts once its comma has been seen, so "1,2" loses the 2. An empty entry ends the
    // reading: "1,,2," stops after 1 and ",1," gives nothing. Unknown words and half-open brackets
    // still come through as entries.
    const Case cases[] = {
        {"1,13,[5],17,", {"1", "13", "[5]", "17"}},
        {"1,2", {"1"}},
        {"1,,2,", {"1"}},
        {",1,", {}},
        {"", {}},
        {"99,x,[3,", {"99", "x", "[3"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const MacroEntry& e : TokenizeMacro(c.text)) got.emplace_back(e.text);
        EXPECT_EQ(got, c.entries) << c.text;
    }
}

TEST(MacroTokenizeTest, WhichEntriesAreRecognised) {
    struct Case {
        const char* entry;
        MacroEntry::Kind kind;
        int value;
    };
    using K = MacroEntry::Kind;
    // Codes are matched strictly: a leading zero, a sign or a space makes the entry Other with
    // value 0. Positions are read loosely after the opening bracket: blanks and a minus are
    // accepted, reading stops at the first non-digit, no digits give 0, and a number too big for
    // an int is held at 2147483647.
    const Case cases[] = {
        {"1", K::Code, 1},          {"42", K::Code, 42},
        {"43", K::Other, 0},        {"0", K::Other, 0},
        {"01", K::Other, 0},        {"+1", K::Other, 0},
        {" 1", K::Other, 0},        {"[5]", K::Position, 5},
        {"[ 12]", K::Position, 12}, {"[-3]", K::Position, -3},
        {"[7x]", K::Position, 7},   {"[]", K::Position, 0},
        {"[9", K::Position, 9},     {"[99999999999]", K::Position, 2147483647},
    };
    for (const Case& c : cases) {
        // The comma is added because text after the last comma is not an entry; without it the
        // list would come back empty.
        const auto entries = TokenizeMacro(std::string(c.entry) + ",");
        ASSERT_EQ(entries.size(), 1u) << c.entry;
        EXPECT_EQ(entries[0].kind, c.kind) << c.entry;
        EXPECT_EQ(entries[0].value, c.value) << c.entry;
    }
}

TEST_F(MacroTest, RecordingScrollUpThenCopyWithShift) {
    Record({MacroCode::ScrollUp, MacroCode::CopyToEnd});
    EXPECT_EQ(macro.text, "1,14,");
    EXPECT_EQ(macro.rows, (std::vector<std::string>{"上へスクロール", "コピー　＋ＳＨＩＦＴ"}));
    EXPECT_EQ(macro.stepCount, 2);
    EXPECT_EQ(macro.selectedRow, 1);
}

TEST_F(MacroTest, NothingIsRecordedWithRecordingOffOrDuringReplay) {
    macro.record = false;
    Record({MacroCode::ScrollUp});
    EXPECT_EQ(macro.text, "");
    macro.record = true;
    // A nonzero playing blocks recording even with record on; otherwise a replay would append its
    // own operations to the macro it is reading.
    macro.playing = 1;
    Record({MacroCode::ShiftUp});
    EXPECT_EQ(macro.text, "");
}

TEST_F(MacroTest, DraggingTheThumbRecordsPositionsThatOptimiseToTheLast) {
    Fill(10, 1);
    for (int p : {2, 3, 4}) HandleNavigate(ctx, NavAction::ThumbTrack, p);
    HandleNavigate(ctx, NavAction::EndScroll);
    EXPECT_EQ(macro.text, "[2],[3],[4],");
    EXPECT_EQ(macro.rows, (std::vector<std::string>{"2", "3", "4"}));
    OptimizeMacro(macro);
    EXPECT_EQ(macro.text, "[4],");
    EXPECT_EQ(macro.rows, (std::vector<std::string>{"4"}));
}

TEST_F(MacroTest, OptimisationKeepsCodesAndEachRunsLastPosition) {
    // The run [2],[3] leaves [3], and [4],[5],[6] leaves [6]. Code 99 is unknown, yet it still
    // parts [6] from [7], so both stay.
    SetMacroText(macro, "[1],1,[2],[3],13,[4],[5],[6],99,[7],");
    OptimizeMacro(macro);
    EXPECT_EQ(macro.text, "[1],1,[3],13,[6],99,[7],");
}

TEST_F(MacroTest, InsertBeforeTheSecondRow) {
    Record({MacroCode::ScrollUp, MacroCode::ScrollDown, MacroCode::ReverseOrder});
    macro.selectedRow = 1;
    // The insertion point is in front of the selected row's entry, the 2. One recorded operation
    // lands there and closes insert mode by itself, which turns 1,2,3 into 1,35,2,3.
    MacroInsert(macro);
    EXPECT_TRUE(InInsertMode(macro));
    EXPECT_EQ(macro.rows.size(), 3u);  // the list still shows the whole macro
    Record({MacroCode::ShiftLeft16});
    EXPECT_FALSE(InInsertMode(macro));
    EXPECT_EQ(macro.text, "1,35,2,3,");
    EXPECT_EQ(macro.rows[1], "左へ１６ビット移動");
    EXPECT_EQ(macro.stepCount, 4);
}

TEST_F(MacroTest, InsertModeLocksReplayAndTheMacroFiles) {
    Fill(10, 1);
    Record({MacroCode::ShiftUp, MacroCode::ShiftUp});
    macro.selectedRow = 0;
    MacroInsert(macro);
    const AniScreen before = Screen(1);
    PlayMacro(ctx);
    EXPECT_EQ(Screen(1), before);
    // The file starts with content that differs from the macro, so a save that slipped through
    // would show.
    WriteAll(dir / "m.mcr", "5,");
    EXPECT_FALSE(LoadMacroFrom(ctx, (dir / "m.mcr").string()));
    EXPECT_FALSE(SaveMacroTo(ctx, (dir / "m.mcr").string()));
    EXPECT_EQ(ReadAll(dir / "m.mcr"), "5,");
    Record({MacroCode::ShiftDown});
    EXPECT_EQ(macro.text, "34,33,33,");
}

TEST_F(MacroTest, InsertWithRecordingOffOrNoSelectionChangesNothing) {
    Record({MacroCode::ScrollUp, MacroCode::ScrollDown});
    macro.selectedRow = -1;
    MacroInsert(macro);
    EXPECT_FALSE(InInsertMode(macro));
    macro.selectedRow = 0;
    macro.record = false;
    MacroInsert(macro);
    EXPECT_FALSE(InInsertMode(macro));
    EXPECT_EQ(macro.insertPosition, -1);
    EXPECT_EQ(macro.text, "1,2,");
}

TEST_F(MacroTest, RowsActOnTheirOwnEntryPastUnrecognisedOnes) {
    SetMacroText(macro, "99,1,x,2,3,");
    // Five entries give three rows, for 1, 2 and 3. Row 1 is entry 3 counting from 0; using the
    // row number as an entry index would hit the 1 instead.
    ASSERT_EQ(macro.rows.size(), 3u);
    macro.selectedRow = 1;  // "下へスクロール", entry 3
    MacroDelete(macro);
    EXPECT_EQ(macro.text, "99,1,x,3,");

    macro.selectedRow = 1;  // "前後反転", entry 3
    MacroInsert(macro);
    Record({MacroCode::CopyScreen});
    EXPECT_EQ(macro.text, "99,1,x,13,3,");

    // Row 0 belongs to entry 1, so the break count is 1 + 1 = 2. A count taken from the rows would
    // be 1 and would end the replay right after the 99.
    macro.selectedRow = 0;
    macro.breakFlag = true;
    MacroBreak(macro);
    EXPECT_EQ(macro.breakCount, 2);  // replay counts 99 as an entry
}

TEST_F(MacroTest, DeleteAndClear) {
    Record({MacroCode::ScrollUp, MacroCode::ScrollDown, MacroCode::ReverseOrder});
    macro.selectedRow = -1;
    MacroDelete(macro);
    EXPECT_EQ(macro.text, "1,2,3,");
    macro.selectedRow = 1;
    MacroDelete(macro);
    EXPECT_EQ(macro.text, "1,3,");
    EXPECT_EQ(macro.stepCount, 2);
    macro.breakCount = 2;
    MacroClear(macro);
    EXPECT_EQ(macro.text, "");
    EXPECT_TRUE(macro.rows.empty());
    EXPECT_EQ(macro.stepCount, 0);
    EXPECT_EQ(macro.breakCount, 2);
}

TEST_F(MacroTest, BreakAtTheThirdRowReplaysThreeEntries) {
    Fill(10, 1);
    Screen(1) = AniScreen{};
    // One dot in the lowest row makes the shifts countable: an upward shift doubles the column's
    // word, so three of them give 1 << 3.
    Screen(1)[0] = 1;
    SetMacroText(macro, "33,33,33,33,33,");
    macro.selectedRow = 2;
    macro.breakFlag = true;
    MacroBreak(macro);
    EXPECT_EQ(macro.breakCount, 3);
    PlayMacro(ctx);
    EXPECT_EQ(Screen(1)[0], 1u << 3);

    // Breaking with the flag off drops both the limit and the selection, and a count of 0 means no
    // limit. Five more shifts on top of the three give 1 << 8.
    macro.breakFlag = false;
    MacroBreak(macro);
    EXPECT_EQ(macro.breakCount, 0);
    EXPECT_EQ(macro.selectedRow, -1);
    PlayMacro(ctx);
    EXPECT_EQ(Screen(1)[0], 1u << 8);
}

TEST_F(MacroTest, ReplayRunsTheOperationsAndRecordsNothing) {
    Fill(10, 3);
    const AniScreen three = Screen(3);
    SetMacroText(macro, "13,[7],17,8,22,");
    PlayMacro(ctx);
    EXPECT_EQ(Screen(7), three);
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(Count(), 11);
    EXPECT_EQ(macro.text, "13,[7],17,8,22,");
    EXPECT_EQ(macro.playing, 0);
    EXPECT_TRUE(s.modified);  // the replayed paste and append changed the screens
}

TEST_F(MacroTest, ReplayedPositionsOutsideTheAnimationGoToItsNearestEnd) {
    Fill(10, 5);
    // Ten screens make 1 to 10 the valid positions, so 25 and 900 land on 10, 0 and -4 on 1. The
    // buffer's remembered screen has to follow the current one.
    for (const auto& [text, expected] : std::vector<std::pair<std::string, int>>{
             {"[25],", 10}, {"[0],", 1}, {"[-4],", 1}, {"[900],", 10}, {"[6],", 6}}) {
        SetMacroText(macro, text);
        PlayMacro(ctx);
        EXPECT_EQ(s.current, expected) << text;
        EXPECT_EQ(ActiveBuffer(s).remembered, expected);
    }
}

TEST_F(MacroTest, ReplayMatchesTheRecordedSessionOnAFreshBuffer) {
    Fill(0, 10, 2, 4);
    // Recording changes these buffers, so the starting state is copied first; the replay has to
    // begin from the same screens.
    const auto start = s.buffers;
    Record({MacroCode::ScrollLeft, MacroCode::CopyScreen, MacroCode::GoLast, MacroCode::PasteScreen,
            MacroCode::InvertToEnd});
    HandleNavigate(ctx, NavAction::PageLeft);
    Record({MacroCode::SplitOpen, MacroCode::ShiftUp, MacroCode::DeleteScreen,
            MacroCode::SelectBuffer3, MacroCode::OrComposeToEnd, MacroCode::SelectBuffer1});
    const auto recorded = s.buffers;
    const int current = s.current;

    // The replay gets its own state, host and capture and shares just the macro. The current
    // screen isn't stored in the buffers, so it has to be set to 2 by hand.
    EditorState fresh;
    fresh.buffers = start;
    fresh.current = 2;
    fresh.buffers[0].remembered = 2;
    RecordingEditorHost freshHost;
    CaptureState freshCapture;
    EditorContext replay{fresh, freshHost, freshCapture, macro};
    PlayMacro(replay);
    EXPECT_EQ(fresh.buffers[0].screens, recorded[0].screens);
    EXPECT_EQ(fresh.buffers[2].screens, recorded[2].screens);
    EXPECT_EQ(fresh.buffers[0].count, recorded[0].count);
    EXPECT_EQ(fresh.current, current);
}

TEST_F(MacroTest, SaveAndLoadKeepTheExactBytes) {
    Record({MacroCode::ScrollUp, MacroCode::CopyToEnd});
    HandleNavigate(ctx, NavAction::ThumbTrack, 5);
    const fs::path file = dir / "m.mcr";
    host.fileNames = {file.string()};
    ASSERT_TRUE(SaveMacroFile(ctx));
    EXPECT_EQ(host.fileFilters.back(), "ﾏｸﾛ ﾌｧｲﾙ (*.mcr)");
    EXPECT_EQ(ReadAll(file), "1,14,[5],");

    const auto rows = macro.rows;
    MacroClear(macro);
    host.fileNames = {file.string()};
    ASSERT_TRUE(LoadMacroFile(ctx));
    EXPECT_EQ(macro.text, "1,14,[5],");
    EXPECT_EQ(macro.rows, rows);
}

TEST_F(MacroTest, ALoadedUnknownCodeGetsNoRowButStaysInTheText) {
    Fill(10, 1);
    const fs::path file = dir / "odd.mcr";
    WriteAll(file, "1,99,2,");
    ASSERT_TRUE(LoadMacroFrom(ctx, file.string()));
    EXPECT_EQ(macro.rows, (std::vector<std::string>{"上へスクロール", "下へスクロール"}));
    EXPECT_EQ(macro.stepCount, 2);

    const AniScreen source = Screen(1);
    PlayMacro(ctx);
    // Both scrolls start at screen 1, so the second writes over the first one's screens instead of
    // adding more. The top row is the highest bit, which makes >> 1 one row down.
    EXPECT_EQ(Count(), 33);
    EXPECT_EQ(Screen(2)[0], source[0] >> 1);  // ScrollDown ran last, from screen 1

    const fs::path again = dir / "again.mcr";
    ASSERT_TRUE(SaveMacroTo(ctx, again.string()));
    EXPECT_EQ(ReadAll(again), "1,99,2,");
}

TEST_F(MacroTest, FilesOverEightKilobytesAreRefused) {
    const fs::path file = dir / "big.mcr";
    std::string big;
    while (big.size() <= 8192) big += "1,";
    // The loop stops at 8194 bytes, and cutting that to 8193 puts the file one byte over the
    // limit. The 8192 bytes further down must load, so the limit itself is allowed.
    WriteAll(file, big.substr(0, 8193));
    SetMacroText(macro, "2,");
    EXPECT_FALSE(LoadMacroFrom(ctx, file.string()));
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0],
              (RecordingEditorHost::Message{"big.mcrのファイルが大きすぎます。", "エラー発生！"}));
    EXPECT_EQ(macro.text, "2,");

    WriteAll(file, big.substr(0, 8192));
    EXPECT_TRUE(LoadMacroFrom(ctx, file.string()));
    EXPECT_EQ(macro.text.size(), 8192u);
}

TEST_F(MacroTest, FileErrorsAreShownAndChangeNothing) {
    SetMacroText(macro, "3,3,3,3,3,3,3,3,3,3,");  // more than a root-only size limit lets through
    EXPECT_FALSE(LoadMacroFrom(ctx, (dir / "missing.mcr").string()));
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, (dir / "missing.mcr").string() + " が見つかりません。");
    EXPECT_EQ(macro.text, "3,3,3,3,3,3,3,3,3,3,");

    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    {
        UnwritableFolder guard(locked);
        EXPECT_FALSE(SaveMacroTo(ctx, (locked / "m.mcr").string()));
    }
    EXPECT_EQ(host.warnings.size(), 2u);
    EXPECT_FALSE(fs::exists(locked / "m.mcr"));
}

TEST_F(MacroTest, ExportWritesTheRowsInCp932WithCrLf) {
    SetMacroText(macro, "12,[7],");
    const fs::path file = dir / "list.txt";
    host.fileNames = {file.string()};
    ASSERT_TRUE(ExportMacroList(ctx));
    EXPECT_EQ(host.fileFilters.back(), "ﾃｷｽﾄ ﾌｧｲﾙ (*.txt)");
    // The expected text is converted because the source strings are UTF-8. A position row exports
    // as its bare number, and the last row ends in CR LF too.
    EXPECT_EQ(ReadAll(file), *cp932::FromUtf8("文字取込１６×１６ドット\r\n7\r\n"));
}

TEST_F(MacroTest, CancelledFileDialogsDoNothing) {
    SetMacroText(macro, "1,");
    EXPECT_FALSE(SaveMacroFile(ctx));
    EXPECT_FALSE(LoadMacroFile(ctx));
    EXPECT_FALSE(ExportMacroList(ctx));
    EXPECT_EQ(macro.text, "1,");
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(MacroTest, TheSmallScrollBarsShiftRecordAndMarkModified) {
    Fill(10, 1);
    // One dot in column 5: up one row doubles 0x10 to 0x20, and right one column moves it to index
    // 6.
    Screen(1) = AniScreen{};
    Screen(1)[5] = 0x10;
    HandleVerticalShiftBar(ctx, ShiftBarMessage::LineBack);
    HandleHorizontalShiftBar(ctx, ShiftBarMessage::LineForward);
    EXPECT_EQ(Screen(1)[6], 0x20u);
    EXPECT_EQ(macro.text, "33,38,");
    // The two shifts may have set the flag already, so it is cleared to show that Other sets it
    // without recording an entry.
    s.modified = false;
    HandleVerticalShiftBar(ctx, ShiftBarMessage::Other);
    EXPECT_TRUE(s.modified);
    EXPECT_EQ(macro.text, "33,38,");
}

}  // namespace
}  // namespace glint::testing
