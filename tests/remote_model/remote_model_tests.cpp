// SPDX-License-Identifier: MIT
// Settings, port validation, command building and line finishing.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "line_finisher.h"
#include "profile_store.h"
#include "remote_commands.h"
#include "remote_settings.h"

using namespace glint;

namespace {

// Tests the remote's model code without a window or a network. Settings pass through an in-memory
// profile store, port texts and commands through plain functions, and typed lines through a
// LineFinisher that remembers earlier texts, so the order of its calls matters. Each test makes
// its own store or finisher, so nothing carries over from one test to the next. Japanese headlines
// are given as escaped Shift-JIS bytes, because their limit of six counts bytes, not characters.
std::string Sjis(const char* bytes) { return bytes; }

TEST(SharedConnectionTest, NothingStoredGivesEmptyAddressAndPort5800) {
    MemoryProfileStore store;
    const SharedConnection shared = LoadSharedConnection(store);
    EXPECT_EQ(shared.address, "");
    EXPECT_EQ(shared.port, 5800);
    EXPECT_FALSE(shared.connected);
    EXPECT_FALSE(shared.clockOn);
}

TEST(SharedConnectionTest, StoredValuesComeBackAndAPortOutOfRangeIsTheDefault) {
    MemoryProfileStore store;
    StoreAddress(store, "192.168.0.7");
    StorePort(store, 6001);
    EXPECT_EQ(LoadSharedConnection(store).address, "192.168.0.7");
    EXPECT_EQ(LoadSharedConnection(store).port, 6001);
    // Seed plants a value without recording a write, so only the two Store calls are counted
    // below. 70000 is above 65535, so loading falls back to 5800.
    store.Seed("Data", "PortNumber", "70000");
    EXPECT_EQ(LoadSharedConnection(store).port, 5800);
    ASSERT_EQ(store.Writes().size(), 2u);
    EXPECT_EQ(store.Writes()[0].name, "IpAddress");
    EXPECT_EQ(store.Writes()[1].name, "PortNumber");
}

TEST(PortTextTest, IntegersInRangeOtherwiseTheFrameworksMessages) {
    const std::string notInteger = "整数を入力してください。";
    const std::string range = "0 から 65535 までの整数を入力してください。";
    // A number too large for an int, such as 99999999999999, must still be told apart from text
    // that is no number: it gets the range message.
    const struct {
        const char* text;
        std::variant<int, std::string> expected;
    } cases[] = {
        {"5800", 5800},     {"0", 0},
        {" 65535 ", 65535}, {"+12", 12},
        {"", notInteger},   {"58a", notInteger},
        {"-", notInteger},  {"65536", range},
        {"-1", range},      {"99999999999999", range},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePortText(c.text), c.expected) << c.text;
}

TEST(CommandTest, SplitHeadlineIsCutAndPaddedToSixBytes) {
    const struct {
        std::string headline;
        std::string sentHeadline;
    } cases[] = {
        {"AB", "AB    "},
        {"ABCDEFGH", "ABCDEF"},
        {"", "      "},
        // "あいう" fills the six bytes exactly.
        {Sjis("\x82\xa0\x82\xa2\x82\xa4"), Sjis("\x82\xa0\x82\xa2\x82\xa4")},
        // "Aあいう": the cut falls inside "う", which is dropped whole.
        {Sjis("A\x82\xa0\x82\xa2\x82\xa4"), Sjis("A\x82\xa0\x82\xa2 ")},
    };
    for (const auto& c : cases) {
        const OutgoingCommand cmd = SplitCommand(false, c.headline, "lower");
        ASSERT_FALSE(cmd.Refused());
        // The lower text follows the headline with no separator, so the padding is what keeps it
        // at byte 14: 8 for the tag and 6 for the headline.
        EXPECT_EQ(cmd.text, "comspl_m" + c.sentHeadline + "lower") << c.headline;
    }
    EXPECT_EQ(SplitCommand(true, "AB", "x").text, "comspl_sAB    x");
}

TEST(CommandTest, ATextOverOneFrameIsRefusedWithItsLimit) {
    // A frame holds 1023 bytes of text: 8 for the tag, the rest for the comment.
    EXPECT_EQ(CommentCommand(std::string(1015, 'a')).text, "_comment" + std::string(1015, 'a'));
    const OutgoingCommand tooLong = CommentCommand(std::string(1016, 'a'));
    EXPECT_TRUE(tooLong.Refused());
    EXPECT_EQ(tooLong.maxText, 1015u);
    // The headline takes its six padded bytes even for "H", which leaves 1023 - 8 - 6 = 1009 for
    // the lower text.
    EXPECT_FALSE(SplitCommand(false, "H", std::string(1009, 'a')).Refused());
    EXPECT_EQ(SplitCommand(false, "H", std::string(1010, 'a')).maxText, 1009u);
    EXPECT_NE(TooLongMessage(1015).find("1015"), std::string::npos);
    EXPECT_EQ(CommentCommand("").text, "_comment");
}

// Feeds an input's successive texts; returns what each change committed.
std::vector<std::optional<std::string>> Type(LineFinisher& finisher,
                                             const std::vector<std::string>& texts) {
    // Each entry is the whole text after one change, not the added character; nullopt means the
    // line is still being typed.
    std::vector<std::optional<std::string>> out;
    for (const auto& t : texts) out.push_back(finisher.OnChange(t));
    return out;
}

TEST(LineFinisherTest, EnterFinishesTheLineTypedSoFar) {
    LineFinisher f;
    const auto out = Type(f, {"a", "ab", "abc", "abc\r\n"});
    EXPECT_EQ(out[0], std::nullopt);
    EXPECT_EQ(out[2], std::nullopt);
    EXPECT_EQ(out[3], "abc");
    f.Reset();
    // An empty string is a finished, empty line, which is not the same as nullopt.
    EXPECT_EQ(f.OnChange("\r\n"), "");  // Enter in an empty input
    f.Reset();
    // Deleting shortens the first line: still typing.
    EXPECT_EQ(Type(f, {"x", "xy", "x"}),
              (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, std::nullopt}));
    // No Reset comes before this, so the line goes on from the "x" left by the deletion; a bare \n
    // ends it too.
    EXPECT_EQ(f.OnChange("x\n"), "x");
    f.Reset();
    // Trailing blanks typed before Enter are not sent.
    EXPECT_EQ(Type(f, {"a", "a ", "a \t", "a \t\r\n"}).back(), "a");
}

TEST(LineFinisherTest, AFirstLineOver100BytesFinishesAtItsNextChange) {
    LineFinisher f;
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += 'a';
        ASSERT_EQ(f.OnChange(text), std::nullopt) << i;
    }
    text += 'b';  // 101 bytes: still read as 100, so the line is finished
    EXPECT_EQ(f.OnChange(text), text);
}

TEST(LineFinisherTest, FixedDisplayKeepsSixBytesAndNeverHalvesACharacter) {
    EXPECT_EQ(CutForFixedDisplay("ABCDEFGH"), "ABCDEF");
    EXPECT_EQ(CutForFixedDisplay("ABC"), "ABC");
    // Five letters and a two-byte character make seven bytes; a plain cut at six would keep only
    // the character's first byte.
    EXPECT_EQ(CutForFixedDisplay(Sjis("ABCDE\x82\xa0")), "ABCDE");
}

}  // namespace
