// SPDX-License-Identifier: MIT
// A comment changed through the content API reaches the panel the next time
// its item comes round in the cycle, never in the middle of its scroll.
#include <gtest/gtest.h>

#include "comment_display.h"
#include "content_store.h"
#include "sequence_fixture.h"
#include "sequencer.h"

namespace glint {
namespace {

TEST(ContentNextLoad, AChangedCommentShowsFromItsNextTurn) {
    testing::SequenceFixture s;
    s.Select("1000000000", "0000000000", "0000000000");
    s.Types(true, false, false, false);
    LoadStartupComment(s.board);
    SequencerMachine machine(s.board);
    ASSERT_TRUE(machine.Start());
    // Some way into the scroll of comment 1.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(machine.Step().has_value());
    ASSERT_EQ(s.NewItem(), "C1");
    const uint32_t scrolled = s.board.display.ScrollPos;
    ASSERT_GT(scrolled, 0u);

    ASSERT_TRUE(WriteComment(s.board, 1, "NEW").Ok());
    std::vector<std::string> shown;
    for (int guard = 0; shown.size() < 2 && guard < 100000; ++guard) {
        ASSERT_TRUE(machine.Step().has_value());
        if (auto item = s.NewItem()) shown.push_back(*item);
        // Until then the old text scrolls on to its end.
        if (shown.empty()) {
            ASSERT_EQ(s.Shown(), "C1");
            ASSERT_GT(s.board.display.ScrollPos, scrolled);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"NEW", "NEW"}));
}

}  // namespace
}  // namespace glint
