// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "schedule_player.h"
#include "sequence_fixture.h"

using namespace glint;
using namespace glint::testing;

namespace {

struct Schedule : ::testing::Test, SequenceFixture {
    SchedulePlayer player{board};

    void SetUp() override {
        DisplaySettings& s = board.settings;
        s.Schedule = 1;
        s.commentspeed = 11, s.splitspeed = 22, s.animatespeed = 33;
        board.flags.mode = RunMode::Schedule;
        board.flags.ScheduleActive = true;
    }

    void Row(int i, int hour, int minute, const char* comments, const char* splits = "",
             const char* animations = "") {
        board.settings.schedule[i] = ScheduleRow{hour, minute, comments, splits, animations};
    }

    // Timer 1 at the given time; steps the player at once when a run began.
    bool TickAt(int hour, int minute, int second = 0) {
        f.clock.SetTime(hour, minute, second);
        return ScheduleTick(board, player);
    }

    // Steps the player until `items` new items have come on show.
    std::vector<std::string> NextItems(size_t items) {
        std::vector<std::string> shown;
        for (int guard = 0; shown.size() < items && guard < 100000; ++guard) {
            if (!player.Step()) break;
            if (auto item = NewItem()) shown.push_back(*item);
        }
        return shown;
    }
};

}  // namespace

TEST_F(Schedule, LowestRowOfTheMinuteWins) {
    Row(3, 12, 0, "1");
    Row(5, 12, 0, "2");
    EXPECT_FALSE(TickAt(11, 59, 59));
    EXPECT_FALSE(player.IsRunning());
    EXPECT_TRUE(TickAt(12, 0, 0));
    EXPECT_EQ(board.scheduleMemory.CurrentRow, 3);
    EXPECT_TRUE(board.flags.SchedulePlaying);
    EXPECT_EQ(NextItems(1), std::vector<std::string>{"C1"});
    for (int s = 1; s < 60; ++s) EXPECT_FALSE(TickAt(12, 0, s));  // once per minute
    EXPECT_EQ(board.scheduleMemory.CurrentRow, 3);
    EXPECT_TRUE(board.flags.SchedulePlaying);
}

TEST_F(Schedule, RowPlaysItsListedItemsInTurnForever) {
    Row(1, 8, 30, "1,3");
    ASSERT_TRUE(TickAt(8, 30));
    NewItem();
    EXPECT_EQ(NextItems(5), (std::vector<std::string>{"C1", "C3", "C1", "C3", "C1"}));

    // One comment, one split item, one animation, each at its own speed.
    Row(2, 9, 0, "2", "4", "1,2");
    TickAt(9, 0);  // the old player ends at its next step
    EXPECT_EQ(player.Step(), std::nullopt);
    EXPECT_TRUE(TickAt(9, 0, 1));
    std::vector<std::string> shown;
    for (int guard = 0; shown.size() < 7 && guard < 10000; ++guard) {
        StepResult r = player.Step();
        ASSERT_TRUE(r.has_value());
        const Kind kind = board.display.DisplayKind;
        ASSERT_EQ(*r, kind == Kind::Comment ? 11 : kind == Kind::Split ? 22 : 33);
        if (auto item = NewItem()) shown.push_back(*item);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"C2", "S4", "A1", "C2", "S4", "A2", "C2"}));
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(Schedule, AnimationPlaysEachScreenOnceAfterABlankBehindIt) {
    Row(1, 10, 0, "", "", "2");  // animation 2: three screens
    std::ranges::fill(board.display.ColumnStore.Span(0, kColumnStoreWords), 0xFFFF);
    ASSERT_TRUE(TickAt(10, 0));
    std::vector<uint32_t> painted;
    host.onRepaint = [&] { painted.push_back(board.display.ScrollPos); };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(player.Step(), 33);
    EXPECT_EQ(board.display.DisplayKind, Kind::Animation);
    EXPECT_EQ(painted, (std::vector<uint32_t>{0, 96, 192}));  // each screen once, first to last
    // 576 bytes: BlankColumns(36) clears words 288..383, the screen after the file.
    const auto& s = board.display.ColumnStore;
    EXPECT_EQ(s[287], 0x0202);
    EXPECT_TRUE(std::all_of(s.begin() + 288, s.begin() + 384, [](uint16_t w) { return !w; }));
    EXPECT_EQ(s[384], 0xFFFF);
}

TEST_F(Schedule, PausedPlayerRepaintsTheSamePosition) {
    Row(1, 7, 0, "1");
    ASSERT_TRUE(TickAt(7, 0));
    for (int i = 0; i < 5; ++i) player.Step();
    const uint32_t pos = board.display.ScrollPos;
    board.flags.ScheduleActive = false;  // left click: timer 1 stopped
    const int repaints = host.repaints;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(player.Step(), 11);
    EXPECT_EQ(board.display.ScrollPos, pos);
    EXPECT_EQ(host.repaints, repaints + 5);
}

TEST_F(Schedule, StoppingPlayerResetsThePanel) {
    Row(1, 7, 0, "1");
    ASSERT_TRUE(TickAt(7, 0));
    for (int i = 0; i < 30; ++i) player.Step();
    ASSERT_TRUE(board.flags.ScheduleTicked);
    board.flags.SchedulePlaying = false;  // closing, or another row
    EXPECT_EQ(player.Step(), std::nullopt);
    EXPECT_FALSE(player.IsRunning());
    EXPECT_FALSE(board.flags.ScheduleTicked);
    EXPECT_EQ(board.display.DisplayKind, Kind::Comment);
    EXPECT_EQ(board.display.ScrollPos, 0u);
    const auto& s = board.display.ColumnStore;
    EXPECT_TRUE(std::all_of(s.begin(), s.begin() + 96, [](uint16_t w) { return !w; }));
}

TEST_F(Schedule, RowAtMidnightFiresAtStartAndAfterAClick) {
    Row(1, 0, 0, "1");
    Row(2, 23, 59, "2");
    EXPECT_TRUE(TickAt(0, 0));  // nothing remembered yet: 0:00 is a time like any other
    EXPECT_EQ(board.scheduleMemory.CurrentRow, 1);
    EXPECT_EQ(NextItems(1), std::vector<std::string>{"C1"});

    // Row 2 plays at 23:59; a left click forgets the time; row 1 takes over at 0:00.
    TickAt(23, 59);
    player.Step();
    EXPECT_TRUE(TickAt(23, 59, 1));
    EXPECT_EQ(board.scheduleMemory.CurrentRow, 2);
    board.scheduleMemory.ForgetTime();
    TickAt(0, 0);
    EXPECT_EQ(board.scheduleMemory.CurrentRow, 1);
    EXPECT_FALSE(board.flags.SchedulePlaying);
    player.Step();
    EXPECT_TRUE(TickAt(0, 0, 1));
    NewItem();
    EXPECT_EQ(NextItems(1), std::vector<std::string>{"C1"});
}

TEST_F(Schedule, NewRowWaitsForTheOldPlayerOnlyWithinItsMinute) {
    Row(3, 12, 0, "1");
    Row(5, 12, 1, "2");
    ASSERT_TRUE(TickAt(12, 0));
    player.Step();
    // The old player is still running (say, inside a message box) all through 12:01.
    for (int s = 0; s < 60; ++s) EXPECT_FALSE(TickAt(12, 1, s));
    EXPECT_EQ(board.scheduleMemory.CurrentRow, 5);
    EXPECT_EQ(player.Step(), std::nullopt);
    EXPECT_FALSE(TickAt(12, 2, 0));  // too late: row 5 is not played at all
    EXPECT_FALSE(player.IsRunning());
}

TEST_F(Schedule, ClockShowsFromTheSecondTickWhileNothingPlays) {
    board.settings.Clock = 1;
    TickAt(12, 0, 0);
    EXPECT_EQ(board.display.DisplayKind, Kind::Comment);
    TickAt(12, 0, 1);
    EXPECT_EQ(board.display.DisplayKind, Kind::Clock);

    // Not while the quit question is pending.
    board.display.DisplayKind = Kind::Comment;
    board.flags.CloseRequested = true;
    TickAt(12, 0, 2);
    EXPECT_EQ(board.display.DisplayKind, Kind::Comment);
    board.flags.CloseRequested = false;

    // A row that names nothing still fires; the clock goes on and the player idles.
    Row(4, 12, 1, "", "", "");
    EXPECT_TRUE(TickAt(12, 1, 0));
    EXPECT_TRUE(board.flags.ScheduleEmpty);
    const int repaints = host.repaints;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(player.Step(), 11);
    EXPECT_EQ(host.repaints, repaints);
    TickAt(12, 1, 1);
    EXPECT_EQ(board.display.DisplayKind, Kind::Clock);

    // A row that plays: no clock.
    Row(6, 12, 2, "1");
    TickAt(12, 2, 0);
    player.Step();
    EXPECT_TRUE(TickAt(12, 2, 1));
    player.Step();
    TickAt(12, 2, 2);
    EXPECT_EQ(board.display.DisplayKind, Kind::Comment);
}

TEST_F(Schedule, RowOfMissingAnimationsWarnsOncePerPacedStep) {
    Row(1, 6, 0, "", "", "11,9");  // 11 is no item; animation 9 is removed below
    std::remove(AnimationFileName(9).c_str());
    ASSERT_TRUE(TickAt(6, 0));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(player.Step(), 11);
    EXPECT_EQ(host.warnings.size(), 3u);
    EXPECT_EQ(host.warnings[0],
              (RecordingHost::Warning{InCurrentFolder("animate9.ani") + "がありません。",
                                      "エラー発生！"}));
}
