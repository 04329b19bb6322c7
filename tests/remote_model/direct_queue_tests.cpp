// SPDX-License-Identifier: MIT
// The direct page's queue and sender, driven as the page drives it.
#include <gtest/gtest.h>

#include "direct_queue.h"

using namespace glint;
using Kind = DirectQueue::Step::Kind;

namespace {

TEST(DirectQueueTest, LinesGoOutOneByOneEachAfterThePreviousOk) {
    DirectQueue q;
    q.Commit(DirectMode::Standard, "one");
    q.Commit(DirectMode::Standard, "two");
    q.Commit(DirectMode::Standard, "three");

    std::vector<std::string> sent;
    std::vector<size_t> selected;
    auto advance = [&] {
        const DirectQueue::Step step = q.Advance(true);
        if (step.kind == Kind::Send) {
            sent.push_back(step.line);
            selected.push_back(step.index);
        }
        return step.kind;
    };
    EXPECT_EQ(advance(), Kind::Send);
    EXPECT_EQ(advance(), Kind::None);  // waiting for the first reply
    EXPECT_FALSE(q.OnReply("no"));     // only "ok" counts
    EXPECT_EQ(advance(), Kind::None);
    EXPECT_EQ(sent, std::vector<std::string>{"one"});

    EXPECT_TRUE(q.OnReply("ok"));
    EXPECT_EQ(advance(), Kind::Send);
    q.Commit(DirectMode::Standard, "four");  // joins the running sender's queue
    EXPECT_TRUE(q.OnReply("ok"));
    EXPECT_EQ(advance(), Kind::Send);
    EXPECT_TRUE(q.OnReply("ok"));
    EXPECT_EQ(advance(), Kind::Send);
    EXPECT_TRUE(q.OnReply("ok"));
    EXPECT_EQ(advance(), Kind::Finished);
    EXPECT_FALSE(q.SenderRunning());
    EXPECT_EQ(sent, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(selected, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_FALSE(q.OnReply("ok"));  // an extra reply changes nothing
    EXPECT_EQ(q.Advance(true).kind, Kind::None);
}

TEST(DirectQueueTest, TheSenderKeepsTheModeItStartedIn) {
    DirectQueue q;
    q.Commit(DirectMode::Split, "s1");
    q.Commit(DirectMode::Standard, "c1");  // queued, but the split sender runs
    DirectQueue::Step step = q.Advance(true);
    EXPECT_EQ(step.mode, DirectMode::Split);
    q.OnReply("ok");
    EXPECT_EQ(q.Advance(true).kind, Kind::Finished);
    EXPECT_TRUE(q.Pending(DirectMode::Standard));
    q.Resume(DirectMode::Standard);
    step = q.Advance(true);
    EXPECT_EQ(step.kind, Kind::Send);
    EXPECT_EQ(step.line, "c1");
}

TEST(DirectQueueTest, APageSwitchReleasesTheWaitAndPendingLinesGoOutOnTheNewConnection) {
    DirectQueue q;
    for (const char* line : {"a", "b", "c"}) q.Commit(DirectMode::Standard, line);
    ASSERT_EQ(q.Advance(true).line, "a");
    // The page is left: its connection closes before "a" is answered.
    EXPECT_TRUE(q.OnConnectionLost());
    EXPECT_FALSE(q.AwaitingReply());
    EXPECT_EQ(q.Sent(DirectMode::Standard), 1u);  // "a" counts as sent
    // Without a connection nothing goes; lines stay queued.
    q.Resume(DirectMode::Standard);
    EXPECT_EQ(q.Advance(false).kind, Kind::None);
    // Back on the page and reconnected: the next line goes at once.
    const DirectQueue::Step step = q.Advance(true);
    EXPECT_EQ(step.kind, Kind::Send);
    EXPECT_EQ(step.line, "b");
    EXPECT_EQ(step.index, 1u);
}

TEST(DirectQueueTest, LosingTheConnectionWhileTheLastLineWaitsEndsTheSender) {
    DirectQueue q;
    q.Commit(DirectMode::Standard, "only");
    ASSERT_EQ(q.Advance(true).kind, Kind::Send);
    EXPECT_TRUE(q.OnConnectionLost());
    EXPECT_FALSE(q.SenderRunning());
    q.Resume(DirectMode::Standard);  // nothing pending: no sender
    EXPECT_FALSE(q.SenderRunning());
    EXPECT_FALSE(q.OnConnectionLost());
}

TEST(DirectQueueTest, ClearEmptiesOneListAndSaveWritesCrLfLines) {
    DirectQueue q;
    q.Commit(DirectMode::Standard, "a");
    q.Commit(DirectMode::Standard, "b");
    q.Commit(DirectMode::Split, "x");
    EXPECT_EQ(q.SaveText(DirectMode::Standard), "a\r\nb\r\n");
    EXPECT_EQ(q.SaveText(DirectMode::Split), "x\r\n");
    q.OnConnectionLost();
    q.Clear(DirectMode::Standard);
    EXPECT_TRUE(q.Lines(DirectMode::Standard).empty());
    EXPECT_EQ(q.Queued(DirectMode::Standard), 0u);
    EXPECT_EQ(q.Sent(DirectMode::Standard), 0u);
    EXPECT_EQ(q.Lines(DirectMode::Split).size(), 1u);
    EXPECT_EQ(q.SaveText(DirectMode::Standard), "");
}

}  // namespace
