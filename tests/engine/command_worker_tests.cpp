// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "board_fixture.h"
#include "command_worker.h"

using namespace glint;
using glint::testing::BoardFixture;

namespace {

struct Reply {
    uint64_t connection;
    std::string text;
};

// The board is put in server mode with scrolling allowed, and the two speeds differ so that a
// delay tells which setting it came from. Tests queue commands and call Step themselves; the
// delays it returns are looked at but not waited for, so a long scroll takes no real time. Answers
// arrive through the callback and collect in replies.
class CommandWorkerTest : public ::testing::Test, public BoardFixture {
protected:
    void SetUp() override {
        UseRealFonts();
        board.flags.mode = RunMode::Server;
        board.flags.serverScroll = ServerScroll::Running;
        board.settings.commentspeed = 17;
        board.settings.splitspeed = 23;
    }

    // Declared before the worker, whose callback appends to it. Members are destroyed in reverse
    // order, so the list outlives the worker.
    std::vector<Reply> replies;
    CommandWorker worker{board, [this](uint64_t c, const std::string& t) {
                             replies.push_back({c, t});
                         }};

    // Steps until the worker is idle or a reply arrives; returns the delays seen.
    std::vector<int> StepUntilReply(size_t maxSteps = 100000) {
        std::vector<int> delays;
        // Replies are counted from here, so those left by earlier commands do not end the run at
        // once.
        size_t before = replies.size();
        while (delays.size() < maxSteps) {
            auto d = worker.Step();
            // The step that brings the reply is left out of the delays, even if it returned one.
            // The size of the result is thus the number of steps before the answer.
            if (replies.size() > before || !d) break;
            delays.push_back(*d);
        }
        return delays;
    }
};

}  // namespace

TEST_F(CommandWorkerTest, ScrollingCommandsAnswerWhenTheTextHasPassed) {
    // A text passes after its own width plus the 48 columns of the panel. "AB" is two cells of 16
    // columns, so 32 + 48 = 80 steps. The lower text of a split uses cells of 8 columns: "xyz"
    // takes 24 + 48 = 72, and the six headline bytes before it add nothing.
    struct Case {
        std::string text;
        size_t advancingSteps;
        int speed;
    } cases[] = {
        {"_commentAB", 16 * 2 + 48, 17},
        {"_comment", 48, 17},                   // empty text: the blank lead-in passes
        {"_comment\x82\xA0", 16 * 2 + 48, 17},  // one full-width character, two cells
        {"comspl_mABCDEFxyz", 8 * 3 + 48, 23},
    };
    for (const auto& c : cases) {
        replies.clear();
        ASSERT_TRUE(worker.Enqueue(c.text, 7));
        auto delays = StepUntilReply();
        EXPECT_EQ(delays.size(), c.advancingSteps) << c.text;
        for (int d : delays) ASSERT_EQ(d, c.speed);
        ASSERT_EQ(replies.size(), 1u) << c.text;
        EXPECT_EQ(replies[0].connection, 7u);
        EXPECT_EQ(replies[0].text, "ok");
        EXPECT_FALSE(worker.HasWork());
    }
}

TEST_F(CommandWorkerTest, SpeedsThatReadAsZeroOrBelowScrollAtTenMilliseconds) {
    board.settings.commentspeed = 0;
    // The cast stores 65531. Taken as unsigned it would be a delay of more than a minute, so the
    // worker has to read the setting as signed before applying its minimum.
    board.settings.splitspeed = static_cast<uint16_t>(-5);  // as a 16-bit load leaves -5
    for (const char* text : {"_commentA", "comspl_mABCDEFx"}) {
        worker.Enqueue(text, 1);
        const auto delays = StepUntilReply();
        ASSERT_FALSE(delays.empty()) << text;
        for (int d : delays) ASSERT_EQ(d, kMinStepDelayMs) << text;
    }
    // A long delay is passed on as it stands; the limit tested above works from below.
    board.settings.commentspeed = 2000;
    worker.Enqueue("_commentA", 1);
    EXPECT_EQ(worker.Step(), 2000);
}

TEST_F(CommandWorkerTest, HeldScrollDoesNotAdvanceUntilReleased) {
    worker.Enqueue("_commentA", 1);
    for (int i = 0; i < 5; ++i) worker.Step();
    const uint32_t pos = board.display.ScrollPos;
    // A comment moves two words, which is one column, per step: five steps give 10.
    EXPECT_EQ(pos, 10u);
    board.flags.serverScroll = ServerScroll::Held;  // the quit question is open
    // While held, a step still returns a delay, which tells the caller to keep stepping. That is
    // how the scroll can pick up again once it is released.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(worker.Step().has_value());
    EXPECT_EQ(board.display.ScrollPos, pos);
    EXPECT_TRUE(replies.empty());
    board.flags.serverScroll = ServerScroll::Running;
    auto delays = StepUntilReply();
    // One cell of 16 columns and the 48 of the panel, less the five steps made before the hold.
    // The fifty held steps do not count.
    EXPECT_EQ(delays.size(), 16u + 48u - 5u);
    EXPECT_EQ(replies.size(), 1u);
}

TEST_F(CommandWorkerTest, QueuedCommandsRunInOrderWithRepliesOnTheirOwnConnections) {
    worker.Enqueue("_commentA", 1);
    worker.Enqueue("comspl_sABCDEFgh", 2);
    // Text that is not a command still gets its reply, in its turn among the others.
    worker.Enqueue("nonsense", 3);
    worker.Enqueue("clock_on", 4);
    worker.Enqueue("unknown!", 5);
    int guard = 0;
    // The guard turns a worker that never becomes idle into a failed check instead of an endless
    // loop.
    while (worker.Step() && ++guard < 10000) {
    }
    ASSERT_EQ(replies.size(), 4u);  // clock_on is never answered
    const uint64_t order[] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(replies[i].connection, order[i]);
}

TEST_F(CommandWorkerTest, ReplyForAClosedConnectionIsDroppedButTheCommandRuns) {
    worker.Enqueue("_commentAB", 1);
    // This step matters: the command must already be running when its connection closes. One still
    // waiting would be removed rather than run to its end without a reply.
    worker.Step();
    worker.ConnectionClosed(1);
    worker.Enqueue("comspl_sABCDEF", 2);  // the next client
    int guard = 0;
    while (worker.Step() && ++guard < 10000) {
    }
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].connection, 2u);
    EXPECT_EQ(board.display.DisplayKind, Kind::Split);
}

TEST_F(CommandWorkerTest, ImmediateCommandsAnswerInOneStep) {
    std::string slide = "___slide" + std::string("8") + std::string(383, '0');
    // Commands are matched by exact case. "CLOCK_ON" is therefore not the clock command and is
    // answered like the unknown "x", while the real clock commands stay silent.
    struct Case {
        std::string text;
        bool answered;
    } cases[] = {
        {"comspl_sABCDEFlower", true}, {slide, true},      {"clock_on", false},
        {"clock_of", false},           {"CLOCK_ON", true}, {"x", true},
    };
    for (const auto& c : cases) {
        replies.clear();
        worker.Enqueue(c.text, 9);
        EXPECT_FALSE(worker.Step().has_value()) << c.text;
        EXPECT_EQ(replies.size(), c.answered ? 1u : 0u) << c.text;
    }
}

TEST_F(CommandWorkerTest, SlideShowsExactlyItsDotsAndBadPayloadsChangeNothing) {
    std::string hex;
    // Eight hex digits describe one column from top to bottom, so 48 columns make 384 digits.
    // "80000001" lights the top and bottom dots: its first four digits become word 0 and the
    // others word 1. Column 47 fills words 94 and 95.
    for (int c = 0; c < 48; ++c) hex += c == 0 ? "80000001" : c == 47 ? "ffffffff" : "00000000";
    worker.Enqueue("___slide" + hex, 1);
    worker.Step();
    const auto& store = board.display.ColumnStore;
    EXPECT_EQ(store[0], 0x8000);
    EXPECT_EQ(store[1], 0x0001);
    EXPECT_EQ(store[94], 0xFFFF);
    EXPECT_EQ(store[95], 0xFFFF);
    EXPECT_EQ(board.display.DisplayKind, Kind::Comment);
    EXPECT_EQ(board.display.ScrollPos, 0u);
    // A slide is shown as kind Comment but takes the animation colours.
    EXPECT_EQ(board.colours.strips[DotStripMain].lit, LedRgb(board.settings.animatecolor_e));

    const auto before = store;
    // In order: one digit too few, one too many, the right length with an upper-case digit, a
    // headline of five bytes where six are needed, and no headline at all.
    for (std::string bad : {"___slide" + hex.substr(1), "___slide" + hex + "0",
                            "___slide" + std::string(383, '0') + "F", std::string("comspl_mABCDE"),
                            std::string("comspl_s")}) {
        replies.clear();
        // None of these commands shows an animation, so this kind survives only if the bad payload
        // is dropped before the display is touched.
        board.display.DisplayKind = Kind::Animation;
        worker.Enqueue(bad, 3);
        worker.Step();
        // A rejected payload is answered all the same, so the client is not left waiting.
        EXPECT_EQ(replies.size(), 1u) << bad;
        EXPECT_TRUE(store == before) << bad;
        EXPECT_EQ(board.display.DisplayKind, Kind::Animation) << bad;
    }
}

TEST_F(CommandWorkerTest, ClockCommandsDriveTimerTwo) {
    worker.Enqueue("clock_on", 1);
    worker.Step();
    EXPECT_EQ(board.display.DisplayKind, Kind::Clock);
    EXPECT_EQ(host.calls.back(), "timer2-start");
    host.calls.clear();
    worker.Enqueue("_commentA", 1);  // a display command stops the clock first
    worker.Step();
    // The list was cleared just before, so front() shows that stopping the timer is the first
    // thing the display command asks of the host.
    EXPECT_EQ(host.calls.front(), "timer2-stop");
    // The word is lit by hand after the comment has started. The loop below finishes the comment
    // and then runs clock_of, after which the word must be dark.
    board.display.ColumnStore[5] = 0xFFFF;
    worker.Enqueue("clock_of", 1);
    while (worker.Step()) {
    }
    EXPECT_EQ(board.display.ColumnStore[5], 0);
}

TEST_F(CommandWorkerTest, QueueIsBoundedAndCloseFinishesTheRunningScroll) {
    size_t accepted = 0;
    while (worker.Enqueue("_commentABCDEFGH", 4)) ++accepted;
    // No step has been made yet, so the first command takes up a waiting place like the rest.
    EXPECT_EQ(accepted, kMaxQueuedCommands);
    worker.Step();                                   // the first starts scrolling
    board.flags.serverScroll = ServerScroll::Ended;  // closing
    // One reply comes back although the queue was full: the running scroll is answered, and the
    // waiting commands go without a reply.
    worker.FinishForClose();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(worker.HasWork());
}

TEST_F(CommandWorkerTest, EachConnectionHasItsOwnBoundAndADepartedOnesWaitingCommandsGo) {
    // A keeps the board busy, fills its own queue, then leaves.
    ASSERT_TRUE(worker.Enqueue("_commentABCDEFGH", 1));
    // Starting the first command frees its waiting place, which is why the connection can queue
    // the full kMaxQueuedCommands again below.
    worker.Step();
    size_t waiting = 0;
    while (worker.Enqueue("_commentA", 1)) ++waiting;
    EXPECT_EQ(waiting, kMaxQueuedCommands);
    worker.ConnectionClosed(1);
    EXPECT_EQ(worker.Waiting(1), 0u);

    // B's two commands are both taken and answered, each on B. Every command
    // that starts stops the clock first: A's waiting comments would show there.
    host.calls.clear();
    ASSERT_TRUE(worker.Enqueue("comspl_sABCDEFx", 2));
    ASSERT_TRUE(worker.Enqueue("_commentB", 2));
    for (int guard = 0; worker.Step() && guard < 100000; ++guard) {
    }
    ASSERT_EQ(replies.size(), 2u);  // A's running comment ended with no reply
    for (const Reply& r : replies) EXPECT_EQ(r.connection, 2u);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "timer2-stop"), 2);
    EXPECT_FALSE(worker.HasWork());
}

// Closing and reconnecting must never grow the queue: clock commands of a
// departed client go with it like the rest.
TEST_F(CommandWorkerTest, ClockCommandsOfADepartedClientGoWithIt) {
    // Another client's running comment keeps the board busy, so both clock commands are still
    // waiting when their connection closes.
    worker.Enqueue("_commentAB", 1);
    worker.Step();
    ASSERT_TRUE(worker.Enqueue("clock_on", 2));
    ASSERT_TRUE(worker.Enqueue("clock_of", 2));
    worker.ConnectionClosed(2);
    EXPECT_EQ(worker.Waiting(2), 0u);
    EXPECT_EQ(worker.Status().waiting, 0u);
    while (worker.Step()) {
    }
    EXPECT_EQ(board.display.DisplayKind, Kind::Comment);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "timer2-start"), 0);
}

// Each share of the queue has its bound however many connections come and
// go; one share full leaves the other's places free.
TEST_F(CommandWorkerTest, EachShareOfTheQueueIsBoundedOverAllItsConnections) {
    // Small bounds make each limit easy to reach, and no two are equal, so the counts below show
    // which one applied.
    CommandWorker bounded{board,
                          [](uint64_t, const std::string&) {},
                          {.perConnection = 3, .remotes = 7, .sources = 5}};
    uint64_t connection = 1;
    size_t remotes = 0, sources = 0;
    // Ten connections try three commands each. Connections 1 and 2 get three places each,
    // connection 3 gets the seventh, and the others find the share full. In the next loop
    // connection 11 gets three places and connection 12 two.
    for (int i = 0; i < 10; ++i, ++connection)
        for (int c = 0; c < 3; ++c) remotes += bounded.Enqueue("clock_on", connection) ? 1 : 0;
    for (int i = 0; i < 10; ++i, ++connection)
        for (int c = 0; c < 3; ++c)
            sources += bounded.Enqueue("_commentS", connection, QueueShare::Sources) ? 1 : 0;
    EXPECT_EQ(remotes, 7u);
    EXPECT_EQ(sources, 5u);
    EXPECT_EQ(bounded.Status().waiting, 12u);
    // The connection number is 21 by now and has nothing waiting, so its own bound cannot be the
    // reason for the refusal.
    EXPECT_FALSE(bounded.EnqueueEmpty(connection, 1));
    // A place given back by a step is free again for the share it belonged to.
    ASSERT_TRUE(bounded.Step());
    // The step ran connection 1's first clock_on, so one remote place is free. This command takes
    // it, the next is refused, and the sources' share is as full as before.
    EXPECT_TRUE(bounded.Enqueue("clock_of", connection));
    EXPECT_FALSE(bounded.Enqueue("clock_of", connection + 1));
    EXPECT_FALSE(bounded.Enqueue("_commentS", connection + 2, QueueShare::Sources));
    // A departed connection gives back all its places at once.
    bounded.ConnectionClosed(2);
    // Connection 2 had three commands waiting, so its departure makes room for a client that has
    // none.
    EXPECT_TRUE(bounded.Enqueue("clock_of", connection + 3));
}

// The web's and MQTT's waiting commands can be dropped together; the TCP
// remotes' stay, each waiting for the "ok" of what it sent, and so does the
// command running.
TEST_F(CommandWorkerTest, DroppingTheSourcesShareLeavesTheRemotesAndTheRunningOne) {
    ASSERT_TRUE(worker.Enqueue("_commentRUNNING", 1, QueueShare::Sources));
    ASSERT_TRUE(worker.Step());  // it runs
    ASSERT_TRUE(worker.Enqueue("_commentA", 1, QueueShare::Sources));
    ASSERT_TRUE(worker.Enqueue("clock_on", 2));
    ASSERT_TRUE(worker.Enqueue("_commentB", 3, QueueShare::Sources));
    ASSERT_TRUE(worker.Enqueue("_commentC", 3, QueueShare::Sources));
    const uint64_t before = worker.StatusRevision();
    // The three are "A" from connection 1 and "B" and "C" from connection 3: the drop goes by
    // share, across connections.
    EXPECT_EQ(worker.DropWaiting(QueueShare::Sources), 3u);
    EXPECT_GT(worker.StatusRevision(), before);
    EXPECT_EQ(worker.Waiting(1), 0u);
    EXPECT_EQ(worker.Waiting(2), 1u);
    EXPECT_EQ(worker.Waiting(3), 0u);
    // Busy also covers the running command, so it stays true for connection 1 even though
    // Waiting(1) is 0.
    EXPECT_TRUE(worker.Busy(1));  // still running
    EXPECT_EQ(worker.Status().waiting, 1u);
    EXPECT_EQ(worker.DropWaiting(QueueShare::Sources), 0u);
    // The places are free again: a source may fill its share anew.
    for (size_t i = 0; i < kMaxQueuedCommands; ++i)
        EXPECT_TRUE(worker.Enqueue("_commentD", 3, QueueShare::Sources)) << i;
}

TEST_F(CommandWorkerTest, EachDisplayCommandTakesItsColoursKindAndStartingPosition) {
    DisplaySettings& s = board.settings;
    s.commentcolor_d = 1, s.commentcolor_e = 2, s.commentcolor_b = 3;
    // The _u pair colours the headline on the main strip and the _d pair the lower strip; both
    // share one background.
    s.splitcolor_d_u = 4, s.splitcolor_e_u = 5, s.splitcolor_d_d = 6, s.splitcolor_e_d = 3;
    s.splitcolor_b = 1;
    s.animatecolor_d = 3, s.animatecolor_e = 6, s.animatecolor_b = 2;
    const std::string slide = "___slide" + std::string(384, '0');
    struct Case {
        std::string text;
        Kind kind;
        uint32_t posAfterFirstStep;  // repaint, then advance (or stand)
        uint8_t mainUnlit, mainLit, mainBack;
        bool lowerChanges;
    } cases[] = {
        {"_commentAB", Kind::Comment, 2, 1, 2, 3, false},
        {"comspl_mABCDEFlow", Kind::Split, 1, 4, 5, 1, true},
        {"comspl_sABCDEFlow", Kind::Split, 48, 4, 5, 1, true},  // past the blank lead-in
        {slide, Kind::Comment, 0, 3, 6, 2, false},
    };
    for (const auto& c : cases) {
        // Fresh colours, a foreign kind and a position of 999 make sure that whatever is found
        // after the step was set by this command and not left by the one before.
        board.colours = PanelColours{};
        board.display.DisplayKind = Kind::Animation;
        board.display.ScrollPos = 999;
        host.calls.clear();
        worker.Enqueue(c.text, 1);
        // After this first step a comment has moved two words and a scrolling split one. A fixed
        // split stands at 48 and a slide at 0, and neither moves on.
        worker.Step();
        EXPECT_EQ(board.display.DisplayKind, c.kind) << c.text;
        EXPECT_EQ(board.display.ScrollPos, c.posAfterFirstStep) << c.text;
        EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "repaint"), host.calls.end())
            << c.text;
        const StripPalette& main = board.colours.strips[DotStripMain];
        EXPECT_EQ(main.unlit, LedRgb(c.mainUnlit)) << c.text;
        EXPECT_EQ(main.lit, LedRgb(c.mainLit)) << c.text;
        EXPECT_EQ(main.background, LedRgb(c.mainBack)) << c.text;
        const StripPalette& lower = board.colours.strips[DotStripLower];
        if (c.lowerChanges) {
            EXPECT_EQ(lower.unlit, LedRgb(6)) << c.text;
            EXPECT_EQ(lower.lit, LedRgb(3)) << c.text;
            EXPECT_EQ(lower.background, LedRgb(1)) << c.text;
        } else {
            // Comments and slides do not use the lower strip, so it must keep the default of a
            // fresh PanelColours.
            EXPECT_EQ(lower.lit, PanelColours{}.strips[DotStripLower].lit) << c.text;
        }
        // Finishes the scroll, so that the first step of the next case starts its own command.
        while (worker.Step()) {
        }
    }
}

TEST_F(CommandWorkerTest, SplitHeadlineStandsAndOnlyTheLowerTextScrolls) {
    worker.Enqueue("comspl_mABCDEFxyz", 1);
    worker.Step();
    const auto headline = board.display.HeadlineRow;
    // Fewer zero words than the row has words means that at least one is lit. Without this, a
    // blank headline would pass the comparison at the end.
    EXPECT_NE(std::count(headline.begin(), headline.end(), 0), kHeadlineWords) << "headline drawn";
    EXPECT_EQ(board.display.TextLength, 3u);  // the lower text's cells, not the headline's
    while (worker.Step()) {
    }
    EXPECT_TRUE(board.display.HeadlineRow == headline);
}

TEST_F(CommandWorkerTest, StatusFollowsTheQueueWhatIsShownAndTheClock) {
    const uint64_t revision = worker.StatusRevision();
    // The first three characters are two bytes each in Shift-JIS and fill the six headline bytes
    // exactly; the rest is the lower text. The status must give both back as UTF-8.
    ASSERT_TRUE(worker.Enqueue("comspl_s\x8c\xa9\x8f\x6f\x82\xb5x\x82\xa0", 1));
    ASSERT_TRUE(worker.Enqueue("clock_on", 2));
    ASSERT_TRUE(worker.Enqueue("_commentAB", 1));
    EXPECT_GT(worker.StatusRevision(), revision);
    BoardStatus status = worker.Status();
    EXPECT_STREQ(status.mode, "server");
    EXPECT_EQ(status.waiting, 3u);
    // Queued commands do not count as running: until the first step nothing is shown either.
    EXPECT_FALSE(status.running);
    EXPECT_EQ(status.showing, ShowingKind::Nothing);

    worker.Step();  // the fixed split shows and is answered at once
    // The status is a snapshot and has to be fetched again after each step.
    status = worker.Status();
    EXPECT_EQ(status.showing, ShowingKind::SplitFixed);
    EXPECT_EQ(status.headline, "見出し");
    EXPECT_EQ(status.text, "xあ");
    EXPECT_FALSE(status.running);
    EXPECT_EQ(status.waiting, 2u);

    worker.Step();  // the clock starts; never answered, it ends in the same step
    EXPECT_EQ(worker.Status().showing, ShowingKind::Clock);
    EXPECT_TRUE(worker.Status().clockOn);

    // A display command ends the clock.
    worker.Step();
    status = worker.Status();
    EXPECT_EQ(status.showing, ShowingKind::Comment);
    EXPECT_EQ(status.text, "AB");
    EXPECT_FALSE(status.clockOn);
    EXPECT_TRUE(status.running);
    // The comment has left the queue and counts as running, so no command is in both figures.
    EXPECT_EQ(status.waiting, 0u);
    StepUntilReply();
    EXPECT_FALSE(worker.Status().running);
}
