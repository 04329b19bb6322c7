// SPDX-License-Identifier: MIT
// Which text files are read as UTF-8, and what reaches cp932 from them.
#include <gtest/gtest.h>

#include <string>

#include "text_encoding.h"

namespace glint {
namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::string cp932;
    bool utf8;
    std::string unmappable;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DecodeTextFileTest : public ::testing::TestWithParam<Case> {};

TEST_P(DecodeTextFileTest, ReadsAsItShould) {
    const Case& c = GetParam();
    const DecodedText text = DecodeTextFile(c.bytes);
    EXPECT_EQ(text.cp932, c.cp932);
    EXPECT_EQ(text.wasUtf8, c.utf8);
    EXPECT_EQ(text.unmappable, c.unmappable);
}

// テスト: UTF-8 E3 83 86 E3 82 B9 E3 83 88, cp932 83 65 83 58 83 67.
const Case kCases[] = {
    {"AsciiStaysAsItIs", "Hello\r\n\t!", "Hello\r\n\t!", false, ""},
    {"Cp932StaysCp932", "\x83\x65\x83\x58\x83\x67", "\x83\x65\x83\x58\x83\x67", false, ""},
    {"Utf8KanaBecomesCp932", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 1", "\x83\x65\x83\x58\x83\x67 1",
     true, ""},
    {"ByteOrderMarkIsSkipped",
     "\xEF\xBB\xBF"
     "AB",
     "AB", true, ""},
    {"ByteOrderMarkBeforeKana", "\xEF\xBB\xBF\xE3\x83\x86", "\x83\x65", true, ""},
    // Backslash and tilde keep cp932's single bytes; the NEC row maps too.
    {"AsciiInsideUtf8KeepsItsBytes", "\\~\xE2\x91\xA0", "\\~\x87\x40", true, ""},
    // The JIS form of the wave dash (as Linux input methods type it) is
    // cp932's 0x8160.
    {"WaveDashIsCp932sOwn", "\xE3\x80\x9C", "\x81\x60", true, ""},
    {"EmojiIsReportedOnceAndShownAsQuestionMark",
     "A\xF0\x9F\x98\x80"
     "B\xF0\x9F\x98\x80\xC3\xA9",
     "A?B??", true, "\xF0\x9F\x98\x80\xC3\xA9"},
    // Not valid UTF-8: an overlong slash, a lone surrogate, a cut sequence.
    {"OverlongIsNotUtf8", "\xC0\xAF\xE3\x83\x86", "\xC0\xAF\xE3\x83\x86", false, ""},
    {"SurrogateIsNotUtf8", "\xED\xA0\x80", "\xED\xA0\x80", false, ""},
    {"CutSequenceIsNotUtf8", "\xE3\x83", "\xE3\x83", false, ""},
    {"BrokenSequenceAfterAMarkIsReported",
     "\xEF\xBB\xBF"
     "A\xFF",
     "A?", true, "\xEF\xBF\xBD"},
    {"EmptyFile", "", "", false, ""},
};
INSTANTIATE_TEST_SUITE_P(Files, DecodeTextFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnmappableMessage, NamesTheCharacters) {
    const DecodedText text = DecodeTextFile("\xF0\x9F\x98\x80");
    EXPECT_EQ(UnmappableMessage(text), "の文字 \xF0\x9F\x98\x80 を表示できません。");
}

}  // namespace
}  // namespace glint
