// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "cp932.h"

using namespace glint;

TEST(Cp932, DoubleByteValidityFollowsJisRowAndCell) {
    struct Case {
        uint8_t lead, trail;
        bool valid;
    } cases[] = {
        {0x82, 0xA0, true},   // あ
        {0x81, 0x40, true},   // full-width space
        {0x85, 0x40, true},   // row 9: a JIS code, even if unassigned
        {0x87, 0x40, true},   // NEC row 13
        {0xEF, 0xFC, true},   // last row 0x7E
        {0xF0, 0x40, false},  // user-defined area: row beyond 0x7E
        {0x81, 0x7F, false},  // 0x7F is never a trail byte
        {0x81, 0x3F, false}, {0x80, 0x40, false},
        {0xA0, 0x40, false}, {0xA1, 0x40, false},  // half-width katakana is single-byte
        {0x9F, 0xFC, true},  {0x81, 0xFD, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp932::IsDoubleByte(c.lead, c.trail), c.valid)
            << std::hex << int(c.lead) << " " << int(c.trail);
    EXPECT_EQ(cp932::ToJis(0x82, 0xA0), 0x2422);
    EXPECT_EQ(cp932::ToJis(0x88, 0x9F), 0x3021);  // 亜
}

TEST(Cp932, ConvertsWindowsMeaningsNotPlainShiftJis) {
    // The bytes Windows-authored files mean: backslash, tilde, wave dash, circled one.
    EXPECT_EQ(cp932::ToUtf8("\x5C\x7E"), "\\~");
    EXPECT_EQ(cp932::ToUtf8("\x81\x60"), "～");
    EXPECT_EQ(cp932::ToUtf8("\x87\x40"), "①");
    EXPECT_EQ(cp932::FromUtf8("ＭＳ ゴシック").value(),
              "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
    EXPECT_EQ(cp932::ToCodePoint(0x8160).value(), U'\uFF5E');
    EXPECT_EQ(cp932::ToCodePoint(0x41).value(), U'A');
    EXPECT_EQ(cp932::ToCodePoint(0xB1).value(), U'\uFF71');  // half-width ｱ
    EXPECT_FALSE(cp932::ToCodePoint(0x8540).has_value());
    EXPECT_FALSE(cp932::FromUtf8("😀").has_value());
    EXPECT_EQ(cp932::ToUtf8("A\x85\x40"
                            "B"),
              "A\xEF\xBF\xBD"
              "B");
}

TEST(Cp932, TruncatesOnCharacterBoundary) {
    std::string text = "A" + std::string(20, '\x82');  // lead bytes paired up as 82 82
    EXPECT_EQ(cp932::TruncateOnCharBoundary("AB\x82\xA0", 3), "AB");
    EXPECT_EQ(cp932::TruncateOnCharBoundary("AB\x82\xA0", 4), "AB\x82\xA0");
    EXPECT_EQ(cp932::TruncateOnCharBoundary("abc", 31), "abc");
}

// Unicode to cp932 writes the IBM extension rows (FA..FC) for these, which the
// double-byte test does not take; every one must come out as a pair it takes,
// meaning the same character.
TEST(Cp932, IbmExtensionCharactersComeOutAsTheirNecSelectedCodes) {
    EXPECT_EQ(cp932::FromUtf8("髙﨑ⅰ").value(), "\xEE\xE0\xED\x95\xEE\xEF");
    EXPECT_EQ(cp932::FromUtf8("ⅹ￤＇＂").value(), "\xEE\xF8\xEE\xFA\xEE\xFB\xEE\xFC");
    // Others of the IBM rows already had codes of their own.
    EXPECT_EQ(cp932::FromUtf8("Ⅰ￢∵").value(), "\x87\x54\x81\xCA\x81\xE6");
    int converted = 0;
    for (int lead = 0xFA; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::optional<char32_t> u = cp932::ToCodePoint(uint16_t(lead << 8 | trail));
            if (!u) continue;
            const std::string utf8 = cp932::ToUtf8(std::string{char(lead), char(trail)});
            const std::optional<std::string> back = cp932::FromUtf8(utf8);
            ASSERT_TRUE(back) << std::hex << lead << trail;
            ASSERT_EQ(back->size(), 2u) << std::hex << lead << trail;
            const auto l = uint8_t((*back)[0]), t = uint8_t((*back)[1]);
            EXPECT_TRUE(cp932::IsDoubleByte(l, t)) << std::hex << lead << trail;
            EXPECT_EQ(cp932::ToCodePoint(uint16_t(l << 8 | t)), u) << std::hex << lead << trail;
            ++converted;
        }
    EXPECT_EQ(converted, 388);
    // In longer text, next to single bytes and other pairs.
    EXPECT_EQ(cp932::FromUtf8("A髙島屋B").value(),
              "A\xEE\xE0" + cp932::FromUtf8("島屋").value() + "B");
}
