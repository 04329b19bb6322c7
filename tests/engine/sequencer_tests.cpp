// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "clock_display.h"
#include "comment_display.h"
#include "schedule_player.h"
#include "sequence_fixture.h"
#include "sequencer.h"

using namespace glint;
using namespace glint::testing;

namespace {

struct Sequencer : ::testing::Test, SequenceFixture {
    SequencerMachine machine{board};

    void SetUp() override {
        Select("1010000000", "0100000000", "1100000000");
        board.settings.commentspeed = 11;
        board.settings.splitspeed = 22;
        board.settings.animatespeed = 33;
    }

    int SpeedOf(Kind kind) const {
        const DisplaySettings& s = board.settings;
        return kind == Kind::Split       ? s.splitspeed
               : kind == Kind::Animation ? s.animatespeed
                                         : s.commentspeed;
    }

    // Steps until `items` new items have come on show; their names in order.
    std::vector<std::string> NextItems(size_t items) {
        std::vector<std::string> shown;
        for (int guard = 0; shown.size() < items && guard < 100000; ++guard) {
            StepResult r = machine.Step();
            if (!r) break;
            if (auto item = NewItem()) shown.push_back(*item);
        }
        return shown;
    }
};

}  // namespace

TEST_F(Sequencer, CycleOrderForEveryCombinationOfTypes) {
    for (int mask = 1; mask < 16; ++mask) {
        const bool on[4] = {bool(mask & 1), bool(mask & 2), bool(mask & 4), bool(mask & 8)};
        SCOPED_TRACE(::testing::Message() << "Comment " << on[0] << " Split " << on[1]
                                          << " Animate " << on[2] << " Jikoku " << on[3]);
        SequenceFixture fresh;  // a new board and folder for every combination
        fresh.Select("1010000000", "0100000000", "1100000000");
        fresh.Types(on[0], on[1], on[2], on[3]);
        LoadStartupComment(fresh.board);
        SequencerMachine m(fresh.board);
        ASSERT_TRUE(m.Start());

        // The types that are on, in cycle order; each walks its own selection.
        const std::vector<std::string> walks[4] = {{"C1", "C3"}, {"S2"}, {"A1", "A2"}, {"T"}};
        std::vector<std::string> expected;
        size_t next[4] = {0, 0, 0, 0};
        for (int round = 0; round < 3; ++round)
            for (int k = 0; k < 4; ++k)
                if (on[k]) expected.push_back(walks[k][next[k]++ % walks[k].size()]);

        std::vector<std::string> shown;
        if (auto item = fresh.NewItem()) shown.push_back(*item);  // the start-up comment
        for (int guard = 0; shown.size() < expected.size() && guard < 100000; ++guard) {
            ASSERT_TRUE(m.Step().has_value());
            if (auto item = fresh.NewItem()) shown.push_back(*item);
        }
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(fresh.host.warnings.empty());
    }
}

TEST_F(Sequencer, SelectionOfOneAndThreeOnlyCyclesThoseComments) {
    Types(true, false, false, false);
    LoadStartupComment(board);
    machine.Start();
    EXPECT_EQ(NewItem(), "C1");
    const auto& store = board.display.ColumnStore;  // real glyphs: the text has ink
    EXPECT_TRUE(
        std::any_of(store.begin() + 96, store.begin() + 96 + 64, [](uint16_t w) { return w; }));
    EXPECT_EQ(NextItems(5), (std::vector<std::string>{"C3", "C1", "C3", "C1", "C3"}));
}

TEST_F(Sequencer, EachStepWaitsTheSpeedOfTheKindOnShow) {
    Types(true, true, true, true);
    LoadStartupComment(board);
    machine.Start();
    int itemEnds = 0;
    for (int i = 0; i < 3000; ++i) {
        const Kind kind = board.display.DisplayKind;
        StepResult r = machine.Step();
        ASSERT_TRUE(r.has_value());
        ASSERT_EQ(*r, SpeedOf(kind)) << "step " << i << " began in kind " << int(kind);
        if (board.display.DisplayKind != kind) ++itemEnds;  // this step loaded the next kind
    }
    EXPECT_GE(itemEnds, 4);  // every kind has ended at least once

    // A type that is off is passed over within the step: the next type's item
    // stands at its first position for a step of its own speed.
    Types(false, true, true, false);
    board.display.DisplayKind = Kind::Comment;
    board.display.ScrollPos = 0;
    EXPECT_EQ(machine.Step(), board.settings.splitspeed);
    EXPECT_EQ(board.display.DisplayKind, Kind::Split);
    EXPECT_EQ(board.display.ScrollPos, 0u);
    EXPECT_EQ(machine.Step(), board.settings.splitspeed);
    EXPECT_EQ(board.display.ScrollPos, 1u);
}

TEST_F(Sequencer, PauseOpensTheSettingsReloadsTheItemAndResumesInPlace) {
    Types(true, true, true, false);
    LoadStartupComment(board);
    NewItem();
    machine.Start();
    ASSERT_EQ(NextItems(3), (std::vector<std::string>{"S2", "A1", "C3"}));
    for (int i = 0; i < 20; ++i) machine.Step();
    ASSERT_EQ(board.display.ScrollPos, 40u);
    const uint8_t cursor = board.cursors.comment;

    board.flags.Paused = true;
    host.onSettings = [&] {
        EXPECT_EQ(board.display.ScrollPos, 40u);
        WorkingFolder::Write(CommentFileName(3), "new3");  // edited while the dialog is open
    };
    EXPECT_EQ(machine.Step(), std::nullopt);
    EXPECT_FALSE(machine.IsRunning());
    EXPECT_EQ(host.settingsOpened, 1);
    EXPECT_EQ(Shown(), "new3");  // read again, no cursor moved
    EXPECT_EQ(board.cursors.comment, cursor);
    EXPECT_EQ(board.display.ScrollPos, 40u);
    EXPECT_EQ(machine.Step(), std::nullopt);  // ended: stays ended

    EXPECT_TRUE(ResumeSequencer(board, machine));
    EXPECT_FALSE(board.flags.Paused);
    EXPECT_FALSE(ResumeSequencer(board, machine));  // one run at a time
    EXPECT_EQ(machine.Step(), board.settings.commentspeed);
    EXPECT_EQ(board.display.ScrollPos, 42u);
    EXPECT_EQ(board.display.DisplayKind, Kind::Comment);
    EXPECT_EQ(host.settingsOpened, 1);
}

TEST_F(Sequencer, ReloadAfterTheSelectionShrankWrapsTheCursorInsteadOfReadingPastTheList) {
    Select("1111111111", "1111111111", "1111111111");
    Types(true, true, false, false);
    LoadStartupComment(board);
    NewItem();
    machine.Start();
    NextItems(14);  // C1 S1 C2 S2 ... C8 S7, then C8 on show
    ASSERT_EQ(Shown(), "C8");
    ASSERT_EQ(board.cursors.comment, 7);
    board.flags.Paused = true;
    host.onSettings = [&] { Select("1010000000", "0100000000", "1100000000"); };
    EXPECT_EQ(machine.Step(), std::nullopt);
    EXPECT_EQ(board.cursors.comment, 0);
    EXPECT_EQ(Shown(), "C1");
    // The split cursor (6) is also past its new list: its next advance wraps to the first.
    NewItem();
    ResumeSequencer(board, machine);
    EXPECT_EQ(NextItems(2), (std::vector<std::string>{"S2", "C3"}));
}

TEST_F(Sequencer, ClosingEndsWithoutTheSettings) {
    Types(true, true, true, false);
    LoadStartupComment(board);
    machine.Start();
    machine.Step();
    board.flags.Closing = true;
    EXPECT_EQ(machine.Step(), std::nullopt);
    EXPECT_EQ(host.settingsOpened, 0);

    // Closing that begins while the dialog is open: nothing is reloaded.
    board.flags.Closing = false;
    board.flags.Paused = true;
    machine.Start();
    host.onSettings = [&] {
        board.flags.Closing = true;
        WorkingFolder::Write(CommentFileName(1), "late");
    };
    EXPECT_EQ(machine.Step(), std::nullopt);
    EXPECT_EQ(host.settingsOpened, 1);
    EXPECT_EQ(Shown(), "C1");
}

TEST_F(Sequencer, ResumeAfterTheClockShowsABlankBannerThenTheFirstItems) {
    Types(true, true, true, false);
    LoadStartupComment(board);
    machine.Start();
    NextItems(4);  // C1 S2 A1 A2 ... cursors are somewhere in their lists
    board.flags.Paused = true;
    machine.Step();
    ShowClock(board);
    ASSERT_EQ(board.display.DisplayKind, Kind::Clock);

    EXPECT_TRUE(ResumeSequencer(board, machine));
    const auto& store = board.display.ColumnStore;
    for (int i = 0; i < 47; ++i) {
        ASSERT_EQ(machine.Step(), board.settings.commentspeed);
        ASSERT_EQ(board.display.DisplayKind, Kind::TimeBanner);
        const uint32_t pos = board.display.ScrollPos;
        ASSERT_TRUE(std::all_of(store.begin() + pos, store.begin() + pos + 96,
                                [](uint16_t w) { return w == 0; }))
            << "banner not blank at " << pos;
    }
    EXPECT_EQ(NextItems(5), (std::vector<std::string>{"C1", "S2", "A1", "C3", "S2"}));
}

TEST_F(Sequencer, EmptySelectionStandsOneStepAndReadsNothing) {
    Select("0000000000", "0100000000", "1100000000");
    Types(true, true, false, false);
    machine.Start();
    std::vector<std::pair<Kind, int>> steps;  // (kind at the start, delay)
    for (int i = 0; i < 200; ++i) {
        const Kind kind = board.display.DisplayKind;
        steps.emplace_back(kind, *machine.Step());
    }
    // Kind 0 holds for exactly one step each turn, between whole split items.
    std::vector<int> commentRuns;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].first == Kind::Comment) {
            EXPECT_EQ(steps[i].second, board.settings.commentspeed);
            EXPECT_TRUE(i + 1 == steps.size() || steps[i + 1].first == Kind::Split);
            commentRuns.push_back(int(i));
        }
    EXPECT_GE(commentRuns.size(), 3u);
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(Sequencer, NothingOnIdlesAtCommentSpeedWithoutLoading) {
    Types(false, false, false, false);
    machine.Start();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(machine.Step(), board.settings.commentspeed);
    EXPECT_EQ(board.display.TextLength, 0u);
    EXPECT_EQ(board.cursors.split, 255);
    EXPECT_EQ(board.cursors.animation, 255);
}

TEST_F(Sequencer, CursorsAreBytesThatWrapAtTheirCount) {
    Select("1111111111", "1111111111", "1111111111");
    board.cursors.split = 255;
    board.display.DisplayKind = Kind::Split;
    LoadNextItem(board);  // 255 + 1 = 0: the first split item
    EXPECT_EQ(board.cursors.split, 0);
    EXPECT_EQ(Shown(), "S1");
    board.cursors.animation = 9;
    board.display.DisplayKind = Kind::Animation;
    LoadNextItem(board);  // 10 is not below the count: back to the first
    EXPECT_EQ(board.cursors.animation, 0);
    EXPECT_EQ(Shown(), "A1");
    board.cursors.comment = 200;  // far past a list that shrank
    board.display.DisplayKind = Kind::Comment;
    LoadNextItem(board);
    EXPECT_EQ(board.cursors.comment, 0);
    EXPECT_EQ(Shown(), "C1");
    EXPECT_TRUE(host.warnings.empty());
}

namespace {

// Animation 1 is a still picture (one screen), animation 2 has three screens;
// every byte of a screen says which item and screen it is (0x21: 2, screen 1).
struct PaintedSteps : Sequencer {
    void SetUp() override {
        Sequencer::SetUp();
        WorkingFolder::Write(AnimationFileName(1), std::string(192, '\x11'));
        WorkingFolder::Write(
            AnimationFileName(2),
            std::string(192, '\x21') + std::string(192, '\x22') + std::string(192, '\x23'));
    }

    // A fresh cycle from start-up with these types on.
    void StartCycle(bool comment, bool split, bool animate, bool jikoku) {
        Types(comment, split, animate, jikoku);
        board.display = DisplayState{};
        board.cursors = SequencerCursors{};
        machine.Stop();
        LoadStartupComment(board);
        machine.Start();
    }

    // What a repaint puts on the panel: "A2.3" for the animation screen at
    // ScrollPos, "-" for kind 0 while comments are off (the panel paints
    // nothing then), "C", "S" or "T" for the other kinds.
    std::string Painted() const {
        const DisplayState& d = board.display;
        switch (d.DisplayKind) {
            case Kind::Animation: {
                const int byte = d.ColumnStore[d.ScrollPos] & 0xFF;
                return "A" + std::to_string(byte >> 4) + "." + std::to_string(byte & 15);
            }
            case Kind::Comment:
                return board.settings.Comment ? "C" : "-";
            case Kind::Split:
                return "S";
            default:
                return "T";
        }
    }

    // Steps until `animations` runs of animation screens have been painted;
    // the painted log and every step's wait.
    std::vector<std::string> Log(size_t animations, std::vector<int>* delays = nullptr) {
        std::vector<std::string> log;
        size_t runs = 0;
        host.onRepaint = [&] {
            log.push_back(Painted());
            const bool starts =
                log.back()[0] == 'A' && (log.size() == 1 || log.end()[-2][0] != 'A');
            runs += starts ? 1 : 0;
        };
        for (int guard = 0; runs <= animations && guard < 100000; ++guard) {
            StepResult r = machine.Step();
            if (!r) break;
            if (delays) delays->push_back(*r);
        }
        host.onRepaint = nullptr;
        return log;
    }

    // The runs of consecutive animation screens in a log.
    static std::vector<std::vector<std::string>> AnimationRuns(
        const std::vector<std::string>& log) {
        std::vector<std::vector<std::string>> runs;
        bool inRun = false;
        for (const std::string& entry : log) {
            const bool animation = entry[0] == 'A';
            if (animation && !inRun) runs.emplace_back();
            if (animation) runs.back().push_back(entry);
            inRun = animation;
        }
        return runs;
    }
};

}  // namespace

TEST_F(PaintedSteps, AnimationsAfterAPassOverShowEveryScreenAsInTheFullCycle) {
    const std::vector<std::vector<std::string>> expected{
        {"A1.1"}, {"A2.1", "A2.2", "A2.3"}, {"A1.1"}, {"A2.1", "A2.2", "A2.3"}};

    // Only animations on: comments and split items are passed over every turn.
    StartCycle(false, false, true, false);
    std::vector<int> delays;
    const auto passedOver = Log(4, &delays);
    EXPECT_EQ(std::vector<std::string>(passedOver.begin(), passedOver.begin() + 13),
              (std::vector<std::string>{"A1.1", "-", "A2.1", "A2.2", "A2.3", "-", "A1.1", "-",
                                        "A2.1", "A2.2", "A2.3", "-", "A1.1"}));
    // Each screen stands a step of the animation's own speed.
    EXPECT_TRUE(std::all_of(delays.begin(), delays.end(),
                            [&](int d) { return d == board.settings.animatespeed; }));
    auto runs = AnimationRuns(passedOver);
    runs.resize(expected.size());
    EXPECT_EQ(runs, expected);

    // The full cycle paints them the same way, from the first screen.
    StartCycle(true, true, true, true);
    runs = AnimationRuns(Log(4));
    runs.resize(expected.size());
    EXPECT_EQ(runs, expected);
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(Sequencer, TypesThatAreOffReadNoFileAndShowNoMessage) {
    for (int n = 1; n <= kItemCount; ++n) {
        std::filesystem::remove(CommentFileName(n));
        std::filesystem::remove(HeadlineFileName(n));
        std::filesystem::remove(SplitFileName(n));
    }
    Select("1110000000", "1110000000", "1100000000");
    Types(false, false, true, false);
    LoadStartupComment(board);
    machine.Start();
    EXPECT_EQ(NextItems(4), (std::vector<std::string>{"A1", "A2", "A1", "A2"}));
    // A pause while the passed-over comment kind stands reloads nothing either.
    while (board.display.DisplayKind != Kind::Comment) machine.Step();
    board.flags.Paused = true;
    EXPECT_EQ(machine.Step(), std::nullopt);
    EXPECT_EQ(host.settingsOpened, 1);
    EXPECT_TRUE(host.warnings.empty()) << host.warnings.front();
    // The cursors kept walking their lists: switched on, the type continues there.
    EXPECT_NE(board.cursors.split, 255);

    // Split display on: its missing files are reported as before.
    Types(false, true, true, false);
    ResumeSequencer(board, machine);
    NextItems(2);
    ASSERT_FALSE(host.warnings.empty());
    EXPECT_EQ(host.warnings.front(),
              (RecordingHost::Warning{
                  InCurrentFolder("headline" + std::to_string(board.cursors.split + 1) + ".txt") +
                      "がありません。",
                  "エラー発生！"}));
}

TEST_F(Sequencer, SpeedsThatReadAsZeroOrBelowArePacedAtTenMilliseconds) {
    struct Case {
        int stored;
        int delay;
    } cases[] = {{0, 10}, {-5, 10}, {65536, 10}, {65536 + 25, 25}, {2000, 2000}, {10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        MemoryProfileStore store;
        for (const char* name : {"commentspeed", "splitspeed", "animatespeed"})
            store.Seed(kSectionData, name, std::to_string(c.stored));
        const DisplaySettings loaded = LoadSettings(store);
        board.settings.commentspeed = loaded.commentspeed;
        board.settings.splitspeed = loaded.splitspeed;
        board.settings.animatespeed = loaded.animatespeed;

        // The cycle, passing over an off type, and the schedule player alike.
        Types(false, true, true, true);
        machine.Stop();
        machine.Start();
        for (int i = 0; i < 400; ++i) ASSERT_EQ(machine.Step(), c.delay) << "step " << i;
        board.settings.schedule[1] = ScheduleRow{0, 0, "1", "2", "1"};
        board.flags.mode = RunMode::Schedule;
        board.flags.ScheduleActive = true;
        SchedulePlayer player(board);
        f.clock.SetTime(0, 0, 0);
        ASSERT_TRUE(ScheduleTick(board, player));
        for (int i = 0; i < 400; ++i) ASSERT_EQ(player.Step(), c.delay) << "player step " << i;
        board.flags.SchedulePlaying = false;
        player.Step();
        board.flags.mode = RunMode::Normal;
        board.flags.ScheduleActive = false;
    }
}
