// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "cp932.h"
#include "protocol.h"

using namespace glint;
using namespace std::string_literals;

// Checks how command texts are built and taken apart: the first eight bytes are the tag, which
// picks the kind by exact match, and the rest is the payload. Two payload forms are tested
// further. A split payload begins with a headline of exactly six cp932 bytes and goes on with the
// lower text; a slide payload is 48 columns of eight lowercase hex digits. Slides and command tags
// are run through both directions, which have to agree.
TEST(DecodeCommand, SplitsTagAndPayloadAndMatchesTagsExactly) {
    struct Case {
        std::string text;
        CommandKind kind;
        std::string tag, payload;
    } cases[] = {
        {"_commentHello", CommandKind::Comment, "_comment", "Hello"},
        {"comspl_mAB    lower", CommandKind::SplitScroll, "comspl_m", "AB    lower"},
        {"comspl_sAB    lo", CommandKind::SplitFixed, "comspl_s", "AB    lo"},
        {"___slide0123", CommandKind::Slide, "___slide", "0123"},
        {"clock_on", CommandKind::ClockOn, "clock_on", ""},
        {"clock_of", CommandKind::ClockOff, "clock_of", ""},
        {"clock_off", CommandKind::ClockOff, "clock_of", "f"},
        {"_COMMENTHello", CommandKind::Unknown, "_COMMENT", "Hello"},
        {"Clock_on", CommandKind::Unknown, "Clock_on", ""},
        {"ok", CommandKind::Unknown, "ok", ""},
        {"_comment"s.substr(0, 7), CommandKind::Unknown, "_commen", ""},
        {"", CommandKind::Unknown, "", ""},
        {"_comm\0nt"s, CommandKind::Unknown, "_comm\0nt"s, ""},
    };
    for (const auto& c : cases) {
        // clock_off shows the cut: eight bytes give clock_of and the ninth is left as payload f. A
        // text under eight bytes is all tag, with an unknown kind.
        Command command = DecodeCommand(c.text);
        EXPECT_EQ(command.kind, c.kind) << c.text;
        EXPECT_EQ(command.tag, c.tag) << c.text;
        EXPECT_EQ(command.payload, c.payload) << c.text;
    }
}

TEST(EncodeCommand, TagThenPayloadAndOnlyClockCommandsGoUnanswered) {
    EXPECT_EQ(EncodeCommand(CommandKind::Comment, "x"), "_commentx");
    EXPECT_EQ(EncodeCommand(CommandKind::ClockOn), "clock_on");
    EXPECT_EQ(EncodeCommand(CommandKind::ClockOff), "clock_of");
    for (auto kind : {CommandKind::Comment, CommandKind::SplitScroll, CommandKind::SplitFixed,
                      CommandKind::Slide, CommandKind::ClockOn, CommandKind::ClockOff}) {
        // The clock commands get a payload here too, which must not disturb the match on their
        // tags.
        std::string text = EncodeCommand(kind, "payload");
        EXPECT_EQ(DecodeCommand(text).kind, kind) << text;
    }
    EXPECT_TRUE(IsAnswered(CommandKind::Unknown));
    EXPECT_TRUE(IsAnswered(CommandKind::SplitFixed));
    EXPECT_FALSE(IsAnswered(CommandKind::ClockOn));
    EXPECT_FALSE(IsAnswered(CommandKind::ClockOff));
}

TEST(SplitPayload, HeadlineIsCutAfterSixBytesAndPaddedWithSpaces) {
    const std::string aiu = cp932::FromUtf8("あいう").value();  // 6 bytes
    const std::string aiue = cp932::FromUtf8("あいうえ").value();
    const std::string a = cp932::FromUtf8("あ").value();
    // Each kana takes two bytes in cp932. ABCDE plus one kana is 7 bytes, so a plain cut at 6
    // would leave its lead byte alone; the kana is dropped and a space fills the sixth place.
    struct Case {
        std::string headline, expected;
    } cases[] = {
        {"AB", "AB    "},
        {"", "      "},
        {"ABCDEF", "ABCDEF"},
        {"ABCDEFGH", "ABCDEF"},
        {aiue, aiu},
        // The cut would halve a double-byte character: it goes whole.
        {"ABCDE" + a, "ABCDE "},
    };
    for (const auto& c : cases) EXPECT_EQ(NormaliseHeadline(c.headline), c.expected) << c.headline;
    EXPECT_EQ(EncodeSplitPayload("AB", "lower"), "AB    lower");
}

TEST(SplitPayload, DecodeNeedsTheWholeHeadline) {
    auto split = DecodeSplitPayload("AB    lower");
    ASSERT_TRUE(split.has_value());
    // The padding stays in the decoded headline; it is not trimmed back to AB.
    EXPECT_EQ(split->headline, "AB    ");
    EXPECT_EQ(split->lower, "lower");
    // Six bytes are enough, and the lower text is then empty; five are refused.
    EXPECT_EQ(DecodeSplitPayload("ABCDEF")->lower, "");
    EXPECT_FALSE(DecodeSplitPayload("ABCDE").has_value());
    EXPECT_FALSE(DecodeSplitPayload("").has_value());
}

TEST(Slide, ColumnDigitsMapToDotsTopBitFirst) {
    struct Case {
        std::string column;
        uint32_t word;
    } cases[] = {
        {"80000000", 0x80000000u},  // top dot only
        {"00000001", 0x00000001u},  // bottom dot only
        {"ffffffff", 0xFFFFFFFFu},  // whole column
        {"0000ffff", 0x0000FFFFu},  // lower band only
        {"a5c3e1f0", 0xA5C3E1F0u},
    };
    for (const auto& c : cases) {
        // First, middle and last column: at 17 the digits go to offset 136, and the other words
        // must stay zero.
        for (size_t at : {size_t{0}, size_t{17}, kScreenColumns - 1}) {
            std::string payload(kSlidePayloadLength, '0');
            payload.replace(at * kSlideDigitsPerColumn, kSlideDigitsPerColumn, c.column);
            auto screen = DecodeSlide(payload);
            ASSERT_TRUE(screen.has_value()) << c.column;
            ScreenWords expected{};
            expected[at] = c.word;
            EXPECT_EQ(*screen, expected) << c.column << " at " << at;
            EXPECT_EQ(EncodeSlide(expected), payload);
        }
    }
}

TEST(Slide, EncodesEveryColumnAsEightLowercaseDigits) {
    ScreenWords screen{};
    // Column 0 gets 01234567 and column 1 gets 02468ace, so a leading zero digit lost in the
    // output would shift everything after it.
    for (size_t c = 0; c < kScreenColumns; ++c)
        screen[c] = 0x01234567u * static_cast<uint32_t>(c + 1);
    const std::string payload = EncodeSlide(screen);
    ASSERT_EQ(payload.size(), kSlidePayloadLength);
    EXPECT_EQ(payload.substr(0, 16), "0123456702468ace");
    EXPECT_EQ(DecodeSlide(payload).value(), screen);
    const std::string text = EncodeCommand(CommandKind::Slide, payload);
    // 8 tag bytes plus 48 * 8 digits.
    EXPECT_EQ(text.size(), 392u);
}

TEST(Slide, RejectsAnythingButExactly384LowercaseDigits) {
    const std::string good(kSlidePayloadLength, '0');
    // The bad-character cases keep the length at 384, so only the character can cause the refusal.
    // Backtick and g are the neighbours of a and f in ASCII, which catches a range check that is
    // off by one.
    struct Case {
        const char* name;
        std::string payload;
    } cases[] = {
        {"short", good.substr(1)},
        {"long", good + "0"},
        {"empty", ""},
        {"uppercase", "A" + good.substr(1)},
        {"letter past f", good.substr(1) + "g"},
        {"backtick", "`" + good.substr(1)},
        {"zero byte", good.substr(1) + '\0'},
        {"space", good.substr(0, 100) + " " + good.substr(101)},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeSlide(c.payload).has_value()) << c.name;
}
