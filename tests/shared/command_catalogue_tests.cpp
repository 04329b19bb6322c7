// SPDX-License-Identifier: MIT
// The command catalogue without a channel: limits, plain-text forms, the
// words of its refusals and what it lets be added.
#include <gtest/gtest.h>

#include <string>

#include "command_catalogue.h"
#include "frame_reader.h"

using namespace glint;

namespace {

// Exercises the catalogue that turns named values, or a short plain text, into a command. Build
// takes values and FromText takes text; both return an outcome holding a fault with its reason, or
// the result. For the comment, split, clock and slide commands that result is wire text, an 8-byte
// tag followed by the content in cp932, while board commands leave the wire text empty and hand
// back checked values. The other tests look up entries by name, tag or command-line word, and add
// and remove an entry.
CommandValues Texts(std::initializer_list<std::pair<const std::string, std::string>> texts) {
    CommandValues values;
    values.texts.insert(texts.begin(), texts.end());
    return values;
}

// Takes whole maps for all three kinds of value, so a case can state the complete result it
// expects. The std::less<> comparator is part of the map type and has to match for the maps to be
// moved into the members.
CommandValues Values(std::map<std::string, std::string, std::less<>> texts,
                     std::map<std::string, bool, std::less<>> flags = {},
                     std::map<std::string, int64_t, std::less<>> numbers = {}) {
    CommandValues values;
    values.texts = std::move(texts);
    values.flags = std::move(flags);
    values.numbers = std::move(numbers);
    return values;
}

}  // namespace

// The full frame text is 1023 bytes. A comment spends 8 on its tag and keeps 1015; a split spends
// 8 on its tag and 6 on its headline and keeps 1009. The slide has no free text to limit, so its
// maximum is 0.
TEST(CommandCatalogue, EachTextIsLimitedToWhatOneFrameLeavesIt) {
    const CommandCatalogue catalogue;
    const CommandEntry& comment = *catalogue.Find(kCommentCommand);
    const CommandEntry& split = *catalogue.Find(kSplitCommand);
    EXPECT_EQ(comment.MaxText(), 1015u);
    EXPECT_EQ(split.MaxText(), 1009u);
    EXPECT_EQ(catalogue.Find(kSlideCommand)->MaxText(), 0u);

    struct Case {
        const char* what;
        const CommandEntry& entry;
        // Held by value and not const, since the loop lengthens the text in place for its second
        // Build.
        CommandValues values;
    } cases[] = {
        {"comment", comment, Texts({{"text", std::string(1015, 'a')}})},
        {"split", split, Texts({{"headline", "A"}, {"lower", std::string(1009, 'a')}})},
    };
    for (auto& c : cases) {
        const CommandOutcome fits = catalogue.Build(c.entry, c.values, true);
        ASSERT_TRUE(fits.Ok()) << c.what << ": " << fits.reason;
        EXPECT_EQ(fits.wireText.size(), kMaxFrameText) << c.what;
        // LimitedField names the text that MaxText applies to. One more byte there must be refused
        // rather than cut: for a comment the outcome reports 1016 bytes against a maximum of 1015
        // and carries no wire text.
        std::string& longest = c.values.texts[c.entry.LimitedField()->name];
        longest += 'a';
        const CommandOutcome over = catalogue.Build(c.entry, c.values, true);
        EXPECT_EQ(over.fault, CommandFault::Unprocessable) << c.what;
        EXPECT_TRUE(over.wireText.empty()) << c.what;
        EXPECT_EQ(over.textBytes, c.entry.MaxText() + 1) << c.what;
        EXPECT_EQ(over.maxText, c.entry.MaxText()) << c.what;
        EXPECT_EQ(over.reason, command_text::TooLong(c.entry.MaxText())) << c.what;
    }
}

// The cut is counted in cp932 bytes, not characters. The five-character headline takes 10 bytes
// there, and its first three characters fill the 6 that are kept. "AB" is padded with four spaces
// instead, so the lower text starts at the same offset, byte 14, in both results.
TEST(CommandCatalogue, HeadlineIsCutToSixBytesAndTheFlagPicksTheTag) {
    const CommandCatalogue catalogue;
    const CommandEntry& split = *catalogue.Find(kSplitCommand);
    CommandValues values = Texts({{"headline", "見出し文字"}, {"lower", "下"}});
    EXPECT_EQ(catalogue.Build(split, values).wireText, "comspl_m\x8c\xa9\x8f\x6f\x82\xb5\x89\xba");
    values.flags["fixed"] = true;
    values.texts["headline"] = "AB";
    EXPECT_EQ(catalogue.Build(split, values).wireText, "comspl_sAB    \x89\xba");
}

// A comment is taken as it stands, even when it starts with a brace, whereas the clock word is
// trimmed and its case ignored. A slide is 384 hex digits, 48 columns of 8 digits, sent in lower
// case; 383 digits are refused rather than padded.
TEST(CommandCatalogue, PlainTextShortForms) {
    const CommandCatalogue catalogue;
    struct Case {
        std::string_view command;
        std::string text;
        CommandFault fault;
        std::string wire;  // or a part of the reason when refused
    } cases[] = {
        {kCommentCommand, "{not json} あ", CommandFault::None, "_comment{not json} \x82\xa0"},
        {kClockCommand, " ON\n", CommandFault::None, "clock_on"},
        {kClockCommand, "off", CommandFault::None, "clock_of"},
        {kClockCommand, "maybe", CommandFault::Unprocessable, "on か off"},
        {kSlideCommand, std::string(384, 'F'), CommandFault::None,
         "___slide" + std::string(384, 'f')},
        {kSlideCommand, std::string(383, '0'), CommandFault::Unprocessable, "48 個"},
        // The split has no short form: it is read from JSON only.
        {kSplitCommand, "AB lower", CommandFault::BadRequest, "JSON"},
    };
    for (const auto& c : cases) {
        const CommandOutcome outcome = catalogue.FromText(*catalogue.Find(c.command), c.text);
        EXPECT_EQ(outcome.fault, c.fault) << c.command << " " << c.text << ": " << outcome.reason;
        if (c.fault == CommandFault::None)
            EXPECT_EQ(outcome.wireText, c.wire) << c.text;
        else
            EXPECT_NE(outcome.reason.find(c.wire), std::string::npos) << outcome.reason;
    }
}

// Text arrives as UTF-8 and must have a cp932 form. The bytes 82 A0 are a valid cp932 character
// but broken UTF-8, so they are refused too, which shows that input already in cp932 is not passed
// through. A value that is present but cannot be sent is Unprocessable, while a missing required
// field is BadRequest.
TEST(CommandCatalogue, RefusesWhatTheWireCannotCarryNamingTheCharacter) {
    const CommandCatalogue catalogue;
    const CommandEntry& comment = *catalogue.Find(kCommentCommand);
    struct Case {
        std::string text, reason;
    } cases[] = {
        {"ok\xF0\x9F\x98\x80!", command_text::Unsendable("\xF0\x9F\x98\x80", 0x1F600)},
        {"\xC3\xA9",
         "「é」(U+00E9) は電光掲示板に送れない文字です。この文字を除いてから送信してください。"},
        // Not UTF-8: the byte is named as the replacement character.
        {"a\x82\xa0", command_text::Unsendable("\xEF\xBF\xBD", 0xFFFD)},
        {std::string("a\0b", 3), "U+0000 は電光掲示板に送れない文字です。"},
        // Half a surrogate pair, as a reader that keeps it passes it on.
        {"\xED\xA0\x80", "U+D800 (対になっていないサロゲート) は電光掲示板に送れない文字です。"},
    };
    for (const auto& c : cases) {
        const CommandOutcome outcome = catalogue.Build(comment, Texts({{"text", c.text}}));
        EXPECT_EQ(outcome.fault, CommandFault::Unprocessable) << c.text;
        EXPECT_EQ(outcome.reason, c.reason);
    }
    const CommandOutcome missing = catalogue.Build(comment, {});
    EXPECT_EQ(missing.fault, CommandFault::BadRequest);
    EXPECT_EQ(missing.reason, "\"text\" (string) がありません。");
}

// Names and tags must both be unique, since entries are found by either. The first two attempts
// each clash in just one of them, with the built-in comment command, and the last clashes with the
// tag added just before it.
TEST(CommandCatalogue, AddsACommandOnlyWithANameAndTagsOfItsOwn) {
    CommandCatalogue catalogue;
    auto entry = [](std::string name, std::vector<std::string> tags) {
        CommandEntry e;
        e.name = std::move(name);
        e.fields = {{"text", FieldType::Text}};
        e.tags = std::move(tags);
        return e;
    };
    EXPECT_FALSE(catalogue.Add(entry("comment", {"_notice_"})));
    EXPECT_FALSE(catalogue.Add(entry("notice", {"_comment"})));
    EXPECT_FALSE(catalogue.Add(entry("notice", {"notice"})));  // not 8 bytes
    EXPECT_FALSE(catalogue.Add(entry("", {"_notice_"})));
    ASSERT_TRUE(catalogue.Add(entry("notice", {"_notice_"})));
    EXPECT_FALSE(catalogue.Add(entry("notice2", {"_notice_"})));

    const CommandEntry* notice = catalogue.FindByTag("_notice_");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->name, "notice");
    // The limit of an added entry comes from its own layout: 1023 bytes less the 8-byte tag leaves
    // 1015 for its one text field.
    EXPECT_EQ(notice->MaxText(), 1015u);
    EXPECT_EQ(catalogue.Build(*notice, Texts({{"text", "hi"}})).wireText, "_notice_hi");
    // An added command is answered unless its entry says otherwise; so are unknown tags.
    EXPECT_TRUE(catalogue.Answered(DecodeCommand("_notice_hi")));
    EXPECT_TRUE(catalogue.Answered(DecodeCommand("unknown!")));
    EXPECT_FALSE(catalogue.Answered(DecodeCommand("clock_on")));
    // The entry pointer obtained above is not used after this; look the command up again instead.
    catalogue.Remove("notice");
    EXPECT_EQ(catalogue.FindByTag("_notice_"), nullptr);
}

// A word can name a command and preset a flag at once: "split-fixed" is the split command with
// fixed set. "clock-off" finds its command with on reading false, while bare "clock" finds none,
// so the caller must test the pointer and not the flag.
TEST(CommandCatalogue, CommandLineWordsSetTheirFlags) {
    const CommandCatalogue catalogue;
    struct Case {
        std::string word;
        std::string_view command;  // empty: no command of that word
        bool fixed, on;
    } cases[] = {
        {"split", kSplitCommand, false, false},
        {"split-fixed", kSplitCommand, true, false},
        {"clock-on", kClockCommand, false, true},
        {"clock-off", kClockCommand, false, false},
        {"clock", {}, false, false},  // its "on" must be said
        {"blink", {}, false, false},
    };
    for (const auto& c : cases) {
        // Made anew for each word, so a flag set by an earlier case cannot leak into the next one.
        CommandValues preset;
        const CommandEntry* entry = catalogue.FindByWord(c.word, preset);
        if (c.command.empty()) {
            EXPECT_EQ(entry, nullptr) << c.word;
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.word;
        EXPECT_EQ(entry->name, c.command);
        EXPECT_EQ(preset.Flag("fixed"), c.fixed) << c.word;
        EXPECT_EQ(preset.Flag("on"), c.on) << c.word;
    }
}

// The board commands' plain-text short forms (MQTT) and the ranges the
// catalogue keeps them to; the command line's words never name them.
TEST(CommandCatalogue, BoardCommandsReadTheirShortFormsWithinTheirRanges) {
    // Ranges include both ends: item 10 is taken and 11 refused, and brightness 256 is one past
    // its maximum of 255. A blank dismiss is valid and yields no id at all, so code that uses the
    // values has to allow for a missing one.
    const CommandCatalogue catalogue;
    struct Case {
        std::string_view command;
        const char* text;
        CommandFault fault;
        CommandValues values;  // when taken
        // Left empty where the exact wording is not pinned down; the test then asks only that some
        // reason is given.
        std::string reason;    // when refused
    } cases[] = {
        {kBrightnessCommand, " 128 ", CommandFault::None, Values({}, {}, {{"value", 128}}), {}},
        {kBrightnessCommand,
         "256",
         CommandFault::Unprocessable,
         {},
         command_text::OutOfRange("value", 0, 255)},
        {kBrightnessCommand, "half", CommandFault::Unprocessable, {}, {}},
        {kDisplayCommand, "OFF", CommandFault::None, Values({}, {{"on", false}}), {}},
        {kModeCommand, " Schedule\n", CommandFault::None, Values({{"mode", "schedule"}}), {}},
        {kModeCommand,
         "weekly",
         CommandFault::Unprocessable,
         {},
         command_text::NotAChoice("mode", {"normal", "schedule", "server"})},
        {kPlayCommand,
         "split 10",
         CommandFault::None,
         Values({{"kind", "split"}}, {}, {{"item", 10}}),
         {}},
        {kPlayCommand,
         "comment 11",
         CommandFault::Unprocessable,
         {},
         command_text::OutOfRange("item", 1, 10)},
        {kPlayCommand, "3", CommandFault::Unprocessable, {}, {}},
        {kDismissCommand, "n4", CommandFault::None, Values({{"id", "n4"}}), {}},
        {kDismissCommand, "  ", CommandFault::None, {}, {}},
        {kNextCommand, "PRESS", CommandFault::None, {}, {}},
        // The text goes to the board in cp932.
        {kNotifyCommand, "閉店", CommandFault::None, Values({{"text", "\x95\xc2\x93\x58"}}), {}},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.command) + " \"" + c.text + "\"";
        const CommandEntry* entry = catalogue.Find(c.command);
        ASSERT_TRUE(entry) << what;
        EXPECT_FALSE(entry->Queued()) << what;
        const CommandOutcome got = catalogue.FromText(*entry, c.text);
        EXPECT_EQ(got.fault, c.fault) << what << ": " << got.reason;
        // Even an accepted board command has no wire text, so an empty wireText does not signal
        // failure here; the fault does.
        EXPECT_TRUE(got.wireText.empty()) << what;
        if (c.fault == CommandFault::None) {
            // The three maps are compared whole, so a stray extra value fails the case just as a
            // missing one does.
            EXPECT_EQ(got.values.texts, c.values.texts) << what;
            EXPECT_EQ(got.values.flags, c.values.flags) << what;
            EXPECT_EQ(got.values.numbers, c.values.numbers) << what;
        } else {
            EXPECT_FALSE(got.reason.empty()) << what;
            if (!c.reason.empty()) {
                EXPECT_EQ(got.reason, c.reason) << what;
            }
        }
        CommandValues preset;
        EXPECT_EQ(catalogue.FindByWord(c.command, preset), nullptr) << what;
    }
}

// Only displayed text is converted to cp932: the lower line becomes 89 BA, while the id keeps its
// UTF-8 bytes, so it can be compared with what the sender used. The headline is padded to 6 bytes
// as in a split.
TEST(CommandCatalogue, ANotificationsHeadlineIsFittedItsIdAndPriorityKeptAsSent) {
    const CommandCatalogue catalogue;
    CommandValues values =
        Texts({{"headline", "AB"}, {"lower", "下"}, {"id", "閉店-1"}, {"priority", "alert"}});
    // Zero is a value in its own right and must come through as a number that was given.
    values.numbers["seconds"] = 0;
    const CommandOutcome got = catalogue.Build(*catalogue.Find(kNotifyCommand), values);
    ASSERT_TRUE(got.Ok()) << got.reason;
    EXPECT_EQ(got.values.Text("headline"), "AB    ");
    EXPECT_EQ(got.values.Text("lower"), "\x89\xba");
    EXPECT_EQ(got.values.Text("id"), "閉店-1");
    EXPECT_EQ(got.values.Number("seconds"), 0);
    EXPECT_FALSE(got.values.Has("text"));
    // Changes only the priority, so the refusal can come from nothing else: the same values were
    // accepted with "alert".
    values.texts["priority"] = "urgent";
    EXPECT_EQ(catalogue.Build(*catalogue.Find(kNotifyCommand), values).fault,
              CommandFault::Unprocessable);
}
