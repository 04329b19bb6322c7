// SPDX-License-Identifier: MIT
// The settings dialog's rules without a window: integer fields and their
// messages, the one-box rule, selection strings, the schedule caption, and
// the apply step against an in-memory store (what is written, in which order,
// in one batch, and what reaches the panel at once).
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "settings_rules.h"

namespace glint {
namespace {

// A result carries either a value and an empty message, or no value and a message; both halves are
// checked for each text.
TEST(SettingsRules, IntegerFieldsTakeSignedDecimalsInRange) {
    struct Case {
        const char* text;
        IntRange range;
        std::optional<int> value;
        std::string message;
    };
    const std::string notInt = kNotIntegerMessage;
    // Spaces around a number and a plus sign are accepted, a space inside is not. Numbers too
    // large for an int are out of range, not malformed. Two of them would look valid if they
    // wrapped: -18446744073709551615 becomes 1 in 64 unsigned bits, a valid port, and 4294967297
    // becomes 1 in 32 bits, a valid file number.
    const Case cases[] = {
        {"50", kSpeedRange, 50, ""},
        {" 10 ", kSpeedRange, 10, ""},
        {"+1000", kSpeedRange, 1000, ""},
        {"5", kSpeedRange, std::nullopt, "10 から 1000 までの整数を入力してください。"},
        {"1001", kSpeedRange, std::nullopt, "10 から 1000 までの整数を入力してください。"},
        {"-1", kPortRange, std::nullopt, "0 から 65535 までの整数を入力してください。"},
        {"65535", kPortRange, 65535, ""},
        {"99999999999999999999999", kPortRange, std::nullopt,
         "0 から 65535 までの整数を入力してください。"},
        {"-18446744073709551615", kPortRange, std::nullopt,
         "0 から 65535 までの整数を入力してください。"},
        {"4294967297", kFileNumberRange, std::nullopt, "1 から 10 までの整数を入力してください。"},
        {"24", kHourRange, std::nullopt, "0 から 23 までの整数を入力してください。"},
        {"", kSpeedRange, std::nullopt, notInt},
        {"abc", kSpeedRange, std::nullopt, notInt},
        {"12a", kSpeedRange, std::nullopt, notInt},
        {"1 2", kSpeedRange, std::nullopt, notInt},
        {"-", kSpeedRange, std::nullopt, notInt},
        {"１２", kSpeedRange, std::nullopt, notInt},  // full-width digits
    };
    for (const Case& c : cases) {
        const IntCheck check = CheckIntField(c.text, c.range);
        // The text is printed in quotes so that the empty and the padded cases can be told apart
        // in a failure.
        EXPECT_EQ(check.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(check.message, c.message) << '"' << c.text << '"';
    }
}

TEST(SettingsRules, FieldsAreCheckedFileNumbersThenPortThenSpeeds) {
    ASSERT_EQ(kSettingsFieldOrder.front(), SettingsField::CommentFile);
    // One entry for each field in kSettingsFieldOrder: four file numbers, the port, three speeds.
    // The loop takes its length from that array, so a field added there needs its range added
    // here. Apart from the first field, only the ranges are compared, so swapping two speeds would
    // go unnoticed.
    const IntRange expected[] = {kFileNumberRange, kFileNumberRange, kFileNumberRange,
                                 kFileNumberRange, kPortRange,       kSpeedRange,
                                 kSpeedRange,      kSpeedRange};
    for (size_t i = 0; i < kSettingsFieldOrder.size(); ++i) {
        EXPECT_EQ(RangeOf(kSettingsFieldOrder[i]).lo, expected[i].lo) << i;
        EXPECT_EQ(RangeOf(kSettingsFieldOrder[i]).hi, expected[i].hi) << i;
    }
}

// KeepOneChecked is called after a box has changed, with the index of that box. It returns true
// only when it had to switch the box back on.
TEST(SettingsRules, TheLastCheckedBoxIsCheckedAgain) {
    int boxes[3] = {0, 1, 0};
    EXPECT_FALSE(KeepOneChecked(boxes, 3, 0));  // another one is still on
    // Plays the user clearing the last box that was on.
    boxes[1] = 0;
    EXPECT_TRUE(KeepOneChecked(boxes, 3, 1));
    EXPECT_EQ(boxes[1], 1);
    // The box that was just cleared comes back, and no other box is switched on in its place.
    EXPECT_EQ(boxes[0] + boxes[2], 0);
}

TEST(SettingsRules, SelectionStringsAndCheckStates) {
    // A short string is filled up to ten places with zeros, so "0101" gains six of them.
    EXPECT_EQ(SelectionFromChecks(ChecksFromSelection("0101")), "0101000000");
    // Any digit 1..9 selects; the string written back holds only 0 and 1.
    EXPECT_EQ(SelectionFromChecks(ChecksFromSelection("2x0-9")), "1000100000");
    // An empty string selects nothing and still gives all ten places.
    EXPECT_EQ(SelectionFromChecks(ChecksFromSelection("")), "0000000000");
}

// A number below 10 gets a space in front, so 9:05:03 takes as many characters as 23:59:58. The
// date passed in does not appear in the caption.
TEST(SettingsRules, ScheduleCaptionRightAlignsEachNumber) {
    EXPECT_EQ(ScheduleCaption({2026, 1, 1, 9, 5, 3}), "時刻　 9時 5分 3秒");
    EXPECT_EQ(ScheduleCaption({2026, 1, 1, 23, 59, 58}), "時刻　23時59分58秒");
}

// Counts batches and notes writes made outside one.
class BatchStore : public MemoryProfileStore {
public:
    // A depth is kept instead of a flag, so a write counts as inside as long as one batch is still
    // open. Each call adds to batches, nested or not.
    void BeginWrites() override { ++depth_, ++batches; }
    void EndWrites() override { --depth_; }
    void Write(std::string_view section, std::string_view name, const std::string& value) override {
        // A write outside a batch is only counted. It still goes on to the base class, so the
        // tests can read the stored values either way.
        if (depth_ == 0) ++writesOutsideBatch;
        MemoryProfileStore::Write(section, name, value);
    }
    int batches = 0;
    int writesOutsideBatch = 0;

private:
    int depth_ = 0;
};

// A board with a recording host, its own clock and the counting store. Tests take Form, change the
// fields they are about and call Apply, then look at the store, the board and the listeners asked
// for.
struct ApplyFixture {
    testing::RecordingHost host;
    SettableClock clock;
    BatchStore batchStore;
    FreeTypeGlyphSourceFactory factory;  // outlives the board's fonts
    // Built from the three members above, so it must stay below them: members are constructed in
    // the order they are declared and destroyed in reverse.
    Board board{host, clock, batchStore};
    std::vector<int> ports;
    std::vector<ListenerSettings> listeners;
    bool listenerOpens = true;  // what the new listener reports

    // Equals the current settings, so applying it untouched is the case of OK without changes.
    SettingsForm Form() const { return MakeSettingsForm(board.settings, board.flags); }
    // The request is noted before the answer is given, so a listener that fails to open is
    // recorded too. listenerOpens is read at the time of the call, so a test may set it at any
    // point before Apply.
    void Apply(const SettingsForm& form) {
        ApplySettings(board, form, [this](const ListenerSettings& listener) {
            ports.push_back(listener.port);
            listeners.push_back(listener);
            return listenerOpens;
        });
    }
    std::vector<std::string> WrittenNames() const {
        std::vector<std::string> names;
        for (const auto& w : batchStore.Writes()) names.push_back(w.section + "/" + w.name);
        return names;
    }
};

// Fonts are written whether or not they changed, 14 values each: Font16 takes places 0 to 13 and
// Font32 places 14 to 27. Nothing else is written, and no new listener is asked for while the port
// stays the same.
TEST(SettingsApply, UnchangedFormWritesTheTwentyEightFontValuesOnly) {
    ApplyFixture f;
    f.Apply(f.Form());
    const auto names = f.WrittenNames();
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(names.front(), "Font16/lfHeight");
    EXPECT_EQ(names[13], "Font16/lfFaceName");
    EXPECT_EQ(names[14], "Font32/lfHeight");
    EXPECT_EQ(names.back(), "Font32/lfFaceName");
    EXPECT_TRUE(f.ports.empty());
    EXPECT_EQ(f.batchStore.batches, 1);
    EXPECT_EQ(f.batchStore.writesOutsideBatch, 0);
}

TEST(SettingsApply, ChangedValuesAreWrittenInTheFixedOrderInOneBatch) {
    ApplyFixture f;
    SettingsForm form = f.Form();
    // Set in an order unlike the apply order.
    form.schedule[10].animations = "1,2";
    form.schedule[2].hour = 12;
    form.SplitSelect = "1000000001";
    form.Animate = 0;
    form.Clock = 1;
    form.Jikoku = 1;
    form.PortNumber = 5801;
    form.Start = 0;
    form.animatespeed = 200;
    form.commentspeed = 20;
    form.colours[kAnimationBackground] = 3;
    form.colours[kCommentLit] = 4;
    form.colours[kCommentUnlit] = 5;
    f.Apply(form);

    auto names = f.WrittenNames();
    // Relies on the 28 font values counted in the test above; a value added to the fonts changes
    // this number as well.
    names.erase(names.begin(), names.begin() + 28);  // the fonts come first
    // The order belongs to the apply step, not to the order of the assignments above. Unlit
    // (commentcolor_d) comes before lit (commentcolor_e), although the form was given lit first.
    const std::vector<std::string> expected = {
        "Data/commentcolor_d",    "Data/commentcolor_e", "Data/animatecolor_b",
        "Data/commentspeed",      "Data/animatespeed",   "Data/Start",
        "Data/PortNumber",        "Data/Jikoku",         "Data/Clock",
        "Data/Animate",           "Data/SplitSelect",    "Data/ScheduleHour2",
        "Data/ScheduleAnimate10",
    };
    EXPECT_EQ(names, expected);
    EXPECT_EQ(f.batchStore.batches, 1);
    EXPECT_EQ(f.batchStore.writesOutsideBatch, 0);
    EXPECT_EQ(f.ports, std::vector<int>{5801});

    // The board's record must follow the store, or the next form would be built from old values.
    const DisplaySettings& s = f.board.settings;
    EXPECT_EQ(s.commentcolor_e, 4);
    EXPECT_EQ(s.commentcolor_d, 5);
    EXPECT_EQ(s.animatecolor_b, 3);
    EXPECT_EQ(s.commentspeed, 20);
    EXPECT_EQ(s.PortNumber, 5801);
    EXPECT_EQ(s.Animate, 0);
    // "1000000001" selects the first and last places, so the list holds the indexes 0 and 9. The
    // count is asserted first because the next line reads the second entry.
    ASSERT_EQ(s.splitList.Count(), 2u);  // the list follows the new string
    EXPECT_EQ(s.splitList.indexes[1], 9u);
    EXPECT_EQ(s.schedule[2].hour, 12);
    EXPECT_EQ(s.schedule[10].animations, "1,2");
    EXPECT_EQ(f.batchStore.GetString(kSectionData, "ScheduleAnimate10", ""), "1,2");
}

TEST(SettingsApply, APortThatCannotBeOpenedKeepsTheOldOneWhileTheRestApplies) {
    ApplyFixture f;
    f.listenerOpens = false;
    const int oldPort = f.board.settings.PortNumber;
    SettingsForm form = f.Form();
    // Any number other than the current port will do, since only a difference makes the apply step
    // ask for a listener.
    form.PortNumber = oldPort + 1;
    form.commentspeed = 20;
    form.Jikoku = 1;
    f.Apply(form);

    EXPECT_EQ(f.ports, std::vector<int>{oldPort + 1});
    EXPECT_EQ(f.board.settings.PortNumber, oldPort);
    // -1 comes back only if the store has no such entry, so this tells a port never written from
    // the old port written again.
    EXPECT_EQ(f.batchStore.GetInt(kSectionData, "PortNumber", -1), -1) << "never written";
    auto names = f.WrittenNames();
    names.erase(names.begin(), names.begin() + 28);  // the fonts come first
    EXPECT_EQ(names, (std::vector<std::string>{"Data/commentspeed", "Data/Jikoku"}));
    EXPECT_EQ(f.board.settings.commentspeed, 20);
    EXPECT_EQ(f.board.settings.Jikoku, 1);
}

// The address depends on the listener opening and the allowed list does not. With opens false the
// list is still stored and in force on the board, while the address stays empty as it was.
TEST(SettingsApply, AnAddressThatCannotBeOpenedStaysOldWhileTheAllowedListIsStored) {
    for (const bool opens : {true, false}) {
        ApplyFixture f;
        f.listenerOpens = opens;
        SettingsForm form = f.Form();
        form.ListenAddress = "127.0.0.2";
        form.AllowFrom = "127.0.0.1/32";
        f.Apply(form);
        // Two listener settings changed together, but the callback is asked once, with both new
        // values in the same request.
        ASSERT_EQ(f.listeners.size(), 1u) << opens;
        EXPECT_EQ(f.listeners[0].listenAddress, "127.0.0.2");
        EXPECT_EQ(f.listeners[0].allowFrom, "127.0.0.1/32");
        // The request is complete: it carries the current port even though only the address and
        // the list changed.
        EXPECT_EQ(f.listeners[0].port, f.board.settings.PortNumber);
        EXPECT_EQ(f.board.settings.AllowFrom, "127.0.0.1/32");
        EXPECT_EQ(f.batchStore.GetString(kSectionData, "AllowFrom", "-"), "127.0.0.1/32");
        EXPECT_EQ(f.board.settings.ListenAddress, opens ? "127.0.0.2" : "") << opens;
        // The default "-" shows that the address was never written; an empty default could not be
        // told from an empty address that was stored.
        EXPECT_EQ(f.batchStore.GetString(kSectionData, "ListenAddress", "-"),
                  opens ? "127.0.0.2" : "-")
            << opens;
    }
}

// The same field appears with its own kind on show and with another. kCommentLit reaches the main
// strip while comments are shown but not while an animation is.
TEST(SettingsApply, AChangedColourShowsAtOnceOnlyWhileItsKindIsOnShow) {
    struct Case {
        int field;
        Kind kind;
        Strip strip;
        // Pointer to a member, so that each case can name the palette colour it is about; it is
        // read below as strips[strip].*entry.
        Rgb StripPalette::*entry;
        bool applied;
    };
    const Case cases[] = {
        {kCommentLit, Kind::Comment, DotStripMain, &StripPalette::lit, true},
        {kCommentLit, Kind::Animation, DotStripMain, &StripPalette::lit, false},
        {kSplitUpperUnlit, Kind::Split, DotStripMain, &StripPalette::unlit, true},
        {kSplitLowerLit, Kind::Split, DotStripLower, &StripPalette::lit, true},
        {kSplitLowerLit, Kind::Comment, DotStripLower, &StripPalette::lit, false},
        {kAnimationUnlit, Kind::Animation, DotStripMain, &StripPalette::unlit, true},
    };
    // If a strip already had this colour, an applied change and an ignored one would look the
    // same.
    const uint8_t code = 4;  // green: no strip shows it to begin with
    for (const Case& c : cases) {
        ApplyFixture f;
        // Has to be set before Apply, which decides by the kind on show whether a new colour goes
        // to the panel.
        f.board.display.DisplayKind = c.kind;
        // A copy, so it keeps the old colours while Apply changes the board's own.
        const PanelColours before = f.board.colours;
        SettingsForm form = f.Form();
        form.colours[c.field] = code;
        f.Apply(form);
        const Rgb shown = f.board.colours.strips[c.strip].*c.entry;
        if (c.applied) {
            EXPECT_EQ(shown, LedRgb(code)) << ColourValueName(c.field);
        } else {
            EXPECT_EQ(shown, before.strips[c.strip].*c.entry) << ColourValueName(c.field);
        }
        // The store gets the new colour in every case, also when the panel does not show it yet.
        EXPECT_EQ(f.batchStore.GetInt(kSectionData, ColourValueName(c.field), -1), code);
    }
}

// The lit and unlit colours of a split belong to one strip each, but its background is shared: one
// field changes both strips and the window behind them. The host must also be asked for a repaint
// that erases, at whatever point among its calls.
TEST(SettingsApply, SplitBackgroundGoesToBothStripsAndTheWindow) {
    ApplyFixture f;
    f.board.display.DisplayKind = Kind::Split;
    SettingsForm form = f.Form();
    form.colours[kSplitBackground] = 1;
    f.Apply(form);
    EXPECT_EQ(f.board.colours.strips[DotStripLower].background, LedRgb(1));
    EXPECT_EQ(f.board.colours.strips[DotStripMain].background, LedRgb(1));
    EXPECT_EQ(f.board.colours.windowBackgroundRgb, LedRgb(1));
    EXPECT_NE(std::find(f.host.calls.begin(), f.host.calls.end(), "repaint-erase"),
              f.host.calls.end());
}

TEST(SettingsApply, SwitchingTheClockBlanksThePanel) {
    ApplyFixture f;
    // Lights all 16 bits in 96 columns first, since a panel that was already blank would prove
    // nothing.
    std::ranges::fill(f.board.display.ColumnStore.Span(0, 96), uint16_t{0xFFFF});
    SettingsForm form = f.Form();
    form.Clock = 1;
    f.Apply(form);
    // ASSERT stops at the first column still lit instead of reporting up to 96 failures.
    for (int i = 0; i < 96; ++i) ASSERT_EQ(f.board.display.ColumnStore[i], 0) << i;
    EXPECT_EQ(f.host.calls.back(), "repaint-erase");

    // Unchanged, the panel stays as it is.
    ApplyFixture g;
    // One lit column is enough here. Apply still writes the fonts for an unchanged form, and that
    // must not blank the panel.
    g.board.display.ColumnStore[0] = 0xFFFF;
    g.Apply(g.Form());
    EXPECT_EQ(g.board.display.ColumnStore[0], 0xFFFF);
}

TEST(SettingsApply, ChosenFontsReachTheBoardAndTheStore) {
    ApplyFixture f;
    // The other tests apply a form without creating fonts; here the board has some, so the change
    // of size and weight meets fonts already in use.
    f.board.CreateFonts(f.factory);
    SettingsForm form = f.Form();
    form.font32.lfHeight = -28;
    form.font16.lfWeight = 700;
    f.Apply(form);
    EXPECT_EQ(f.board.settings.font32.lfHeight, -28);
    EXPECT_EQ(f.board.settings.font16.lfWeight, 700);
    EXPECT_EQ(f.batchStore.GetInt(kSectionFont32, "lfHeight", 0), -28);
    EXPECT_EQ(f.batchStore.GetInt(kSectionFont16, "lfWeight", 0), 700);
    // After the change the board must still hold a 32 font, not be left without one.
    ASSERT_TRUE(f.board.fonts.font32);
}

}  // namespace
}  // namespace glint
