// SPDX-License-Identifier: MIT
#include "command_catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cp932.h"
#include "frame_reader.h"

namespace glint {
namespace {

// Turns a command, given as field values or as plain text, into the tagged cp932 text of a frame
// or into checked values. The factory functions describe each command as a CommandEntry with its
// fields, tags and text parser, and the CommandCatalogue constructor collects them. FromText runs
// an entry's parser and passes the result to Build, which checks the fields in their listed order.
// For a queued entry Build returns wire text, for the others the checked values; a refusal carries
// a fault and a reason to show. RemoteCommands hands out the one catalogue that its callers share,
// so Add and Remove change it for all of them.
constexpr char kNulUnsendable[] = "U+0000 は電光掲示板に送れない文字です。";
constexpr char kBadClock[] = "clock は on か off です。";
constexpr char kBadDisplay[] = "display は on か off です。";
constexpr char kBadBrightness[] = "brightness は 0 から 255 の数です。";
constexpr char kBadPlay[] = "play は「comment 3」のように種類と番号です。";

CommandOutcome Refuse(CommandFault fault, std::string reason) {
    CommandOutcome outcome;
    outcome.fault = fault;
    outcome.reason = std::move(reason);
    return outcome;
}

// The length of the UTF-8 sequence that starts at text[i] and its code point;
// a byte that starts no valid sequence counts alone, as U+FFFD.
size_t NextCharacter(std::string_view text, size_t i, char32_t& code) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte's high bits give the length: 0xE3 >> 4 is 0xE, so 3 bytes. A continuation byte
    // (10xxxxxx) or a byte from 0xF8 up matches no case and gives 0.
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || i + length > text.size()) {
        code = 0xFFFD;
        return 1;
    }
    // Keeps the payload bits of the lead byte, then each following byte adds six. For E3 81 82 the
    // mask is 0x7F >> 3 = 0x0F, leaving 3; then 3 << 6 | 1 = 0xC1, and 0xC1 << 6 | 2 = U+3042.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            code = 0xFFFD;
            return 1;
        }
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    return length;
}

// cp932 bytes of a UTF-8 text, or the reason it cannot be sent.
std::optional<std::string> ToWire(std::string_view utf8, std::string& reason) {
    // Tested ahead of the conversion so that a NUL gets its own message, whatever the converter
    // would make of it.
    if (utf8.find('\0') != std::string_view::npos) {
        reason = kNulUnsendable;
        return std::nullopt;
    }
    auto bytes = cp932::FromUtf8(utf8);
    if (bytes) return bytes;
    // Reached only when the whole text failed to convert: walks it character by character to name
    // the first one that cannot be sent.
    for (size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        const size_t length = NextCharacter(utf8, i, code);
        const std::string_view character = utf8.substr(i, length);
        // NextCharacter decodes surrogates like any three-byte sequence (ED A0 80 gives U+D800).
        // They are no valid UTF-8, so this message shows the code and not the character.
        if (code >= 0xD800 && code <= 0xDFFF) {
            reason = command_text::LoneSurrogate(code);
            return std::nullopt;
        }
        // A broken byte is shown as U+FFFD (EF BF BD) instead of being copied raw, which keeps the
        // reason valid UTF-8.
        if (code == 0xFFFD || !cp932::FromUtf8(character)) {
            reason = command_text::Unsendable(code == 0xFFFD ? "\xEF\xBF\xBD" : character, code);
            return std::nullopt;
        }
        i += length;
    }
    // Every character converted alone although the text as a whole did not; the caller still gets
    // a reason.
    reason = command_text::Unsendable("\xEF\xBF\xBD", 0xFFFD);
    return std::nullopt;
}

// A text given a fixed width on the wire: cut without halving a character, padded with spaces.
std::string FitWidth(std::string_view cp932Text, size_t width) {
    // The cut can end one byte short of width when a two-byte character straddles it; resize fills
    // the gap. Three two-byte characters in width 5 become 4 bytes and one space.
    std::string text = cp932::TruncateOnCharBoundary(cp932Text, width);
    text.resize(width, ' ');
    return text;
}

std::string Trimmed(std::string_view text) {
    // isspace is undefined for negative values other than EOF, and UTF-8 bytes from 0x80 up are
    // negative where char is signed, hence the cast.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Changes only A to Z, so the bytes of multi-byte characters pass through whatever the locale.
std::string LowerAscii(std::string word) {
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return word;
}

// "on" or "off", either case, as the flag field.
TextForm OnOffAs(std::string field, const char* refusal) {
    // The field name is moved into the closure, but refusal is kept as a bare pointer: it must
    // outlive the form, as the constants above do.
    return [field = std::move(field), refusal](
               std::string_view text, std::string& reason) -> std::optional<CommandValues> {
        const std::string word = LowerAscii(Trimmed(text));
        if (word != "on" && word != "off") {
            reason = refusal;
            return std::nullopt;
        }
        CommandValues values;
        values.flags[field] = word == "on";
        return values;
    };
}

// The trimmed text as the field, or no field when it is empty.
TextForm WordAs(std::string field) {
    return [field = std::move(field)](std::string_view text, std::string&) {
        CommandValues values;
        // Leaving the field out, rather than storing an empty text, lets Build report a required
        // field as missing and accept an optional one as not given.
        if (std::string word = Trimmed(text); !word.empty()) values.texts[field] = std::move(word);
        return std::optional<CommandValues>(std::move(values));
    };
}

// A command of no fields: whatever was sent (a button's "PRESS") asks for it.
std::optional<CommandValues> AnyText(std::string_view, std::string&) { return CommandValues{}; }

// A whole decimal number, or nullopt.
std::optional<int64_t> Integer(std::string_view text) {
    // At most 18 digits, so the value stays below 10^18 and cannot overflow int64_t. Signs are
    // refused too: "-1" gives nullopt, "007" gives 7.
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A text field that must equal one of the choices exactly; Build does the comparison, case
// included. With utf8 set the text is not converted to cp932.
CommandField Choice(std::string name, std::vector<std::string> choices, bool required) {
    CommandField f{std::move(name), FieldType::Text, required};
    f.utf8 = true;
    f.choices = std::move(choices);
    return f;
}

// Both limits are inclusive and are enforced by Build, not by the text parsers.
CommandField NumberField(std::string name, int64_t min, int64_t max, bool required) {
    CommandField f{std::move(name), FieldType::Number, required};
    f.min = min;
    f.max = max;
    return f;
}

// Optional, and kept in UTF-8 so that Build returns the id exactly as it was given.
CommandField IdField() {
    CommandField f{"id", FieldType::Text, false};
    f.utf8 = true;
    return f;
}

// Sets no tags: these commands have no wire form, and their result is the checked values that
// Build returns.
CommandEntry BoardCommand(std::string_view name, std::vector<CommandField> fields,
                          TextForm fromText) {
    CommandEntry e;
    e.name = name;
    e.fields = std::move(fields);
    e.fromText = std::move(fromText);
    return e;
}

// A comment, a split or a slide put up over the programme for a while; the
// board reads which from the fields given and checks the rest.
CommandEntry Notify() {
    // Keeps repeat and seconds within what a 32-bit int can hold, negative values included; a
    // narrower range is not checked here.
    constexpr int64_t kAnyInt = 2147483647;
    return BoardCommand(kNotifyCommand,
                        {{"text", FieldType::Text, false},
                         {"headline", FieldType::Text, false, kHeadlineLength},
                         {"lower", FieldType::Text, false},
                         {"fixed", FieldType::Flag, false},
                         {"columns", FieldType::Columns, false},
                         NumberField("repeat", -kAnyInt, kAnyInt, false),
                         NumberField("seconds", -kAnyInt, kAnyInt, false),
                         Choice("priority", {"normal", "alert"}, false),
                         IdField()},
                        WholeTextAs("text"));
}

// Splits "comment 3" at the first space into kind and item. Only the number's form is checked
// here: an unknown kind, or an item outside 1 to 10, is refused later by Build.
CommandEntry Play() {
    return BoardCommand(
        kPlayCommand,
        {Choice("kind", {"comment", "split", "animation"}, true), NumberField("item", 1, 10, true)},
        [](std::string_view text, std::string& reason) -> std::optional<CommandValues> {
            const std::string words = Trimmed(text);
            const size_t space = words.find(' ');
            // The rest after the first space is trimmed, so several spaces before the number are
            // fine, while "comment 3 4" fails in Integer. Without a space there is no item and the
            // text is refused.
            const auto item = space == std::string::npos
                                  ? std::nullopt
                                  : Integer(Trimmed(std::string_view(words).substr(space)));
            if (!item) {
                reason = kBadPlay;
                return std::nullopt;
            }
            CommandValues values;
            values.texts["kind"] = LowerAscii(words.substr(0, space));
            values.numbers["item"] = *item;
            return values;
        });
}

// A text that is no plain number, "-1" included, gets kBadBrightness; "256" parses and is then
// refused by Build's range check.
CommandEntry Brightness() {
    return BoardCommand(
        kBrightnessCommand, {NumberField("value", 0, 255, true)},
        [](std::string_view text, std::string& reason) -> std::optional<CommandValues> {
            const auto value = Integer(Trimmed(text));
            if (!value) {
                reason = kBadBrightness;
                return std::nullopt;
            }
            CommandValues values;
            values.numbers["value"] = *value;
            return values;
        });
}

std::vector<CommandEntry> BoardCommands() {
    return {
        Notify(),
        BoardCommand(kDismissCommand, {IdField(), {"all", FieldType::Flag, false}}, WordAs("id")),
        BoardCommand(kClearCommand, {}, AnyText),
        BoardCommand(kModeCommand, {Choice("mode", {"normal", "schedule", "server"}, true)},
                     [](std::string_view text, std::string& reason) {
                         // Lower case first, because Build compares the choices exactly. An empty
                         // text leaves mode out, and Build then refuses it as a missing field.
                         return WordAs("mode")(LowerAscii(Trimmed(text)), reason);
                     }),
        BoardCommand(kNextCommand, {}, AnyText),
        Play(),
        BoardCommand(kPauseCommand, {}, AnyText),
        BoardCommand(kResumeCommand, {}, AnyText),
        BoardCommand(kDisplayCommand, {{"on", FieldType::Flag}}, OnOffAs("on", kBadDisplay)),
        Brightness()};
}

// The text has no width, so it takes whatever room the tag leaves in the frame; MaxText works that
// limit out.
CommandEntry Comment() {
    CommandEntry e;
    e.name = kCommentCommand;
    e.fields = {{"text", FieldType::Text}};
    e.fromText = WholeTextAs("text");
    e.tags = {std::string(kTagComment)};
    return e;
}

// Has no fromText, so FromText refuses plain text: one string could not tell headline from lower.
CommandEntry Split() {
    CommandEntry e;
    e.name = kSplitCommand;
    // Field order is wire order. The headline is padded to its full width, so lower starts at a
    // fixed offset; fixed adds no bytes and only picks the tag.
    e.fields = {{"headline", FieldType::Text, true, kHeadlineLength},
                {"lower", FieldType::Text},
                {"fixed", FieldType::Flag, false}};
    // The order matters: Build takes index 0 when tagFlag is false or absent and index 1 when it
    // is true.
    e.tags = {std::string(kTagSplitScroll), std::string(kTagSplitFixed)};
    e.tagFlag = "fixed";
    // The entry's own name also works as a word and means the scrolling form, since fixed is
    // optional.
    e.words = {{"split-fixed", {{"fixed", true}}}};
    return e;
}

CommandEntry Slide() {
    CommandEntry e;
    e.name = kSlideCommand;
    e.fields = {{"columns", FieldType::Columns}};
    // Columns arrive as hex text; a wrong digit or a count other than 48 refuses the whole slide,
    // so no partly filled screen gets through.
    e.fromText = [](std::string_view text, std::string& reason) -> std::optional<CommandValues> {
        const auto screen = ParseSlideWords(text);
        if (!screen) {
            reason = command_text::kSlideWordsWanted;
            return std::nullopt;
        }
        CommandValues values;
        values.columns = *screen;
        return values;
    };
    e.tags = {std::string(kTagSlide)};
    return e;
}

CommandEntry Clock() {
    CommandEntry e;
    e.name = kClockCommand;
    e.fields = {{"on", FieldType::Flag}};
    e.fromText = OnOffAs("on", kBadClock);
    // Off comes first because a false flag selects index 0.
    e.tags = {std::string(kTagClockOff), std::string(kTagClockOn)};
    e.tagFlag = "on";
    // Both words are needed: on is a required flag, so FindByWord does not accept the bare command
    // name.
    e.words = {{"clock-on", {{"on", true}}}, {"clock-off", {{"on", false}}}};
    e.answered = IsAnswered(CommandKind::ClockOn);
    return e;
}

}  // namespace

// Keeps the text untrimmed, and an empty text still counts as given, unlike WordAs.
TextForm WholeTextAs(std::string field) {
    return [field = std::move(field)](std::string_view text, std::string&) {
        CommandValues values;
        values.texts[field] = std::string(text);
        return std::optional<CommandValues>(std::move(values));
    };
}

// The view points into the map, so it holds only while that entry is unchanged. A missing field
// and an empty one look alike here; Has tells them apart.
std::string_view CommandValues::Text(std::string_view name) const {
    const auto it = texts.find(name);
    return it == texts.end() ? std::string_view() : std::string_view(it->second);
}

// A flag that was not given reads as false.
bool CommandValues::Flag(std::string_view name) const {
    const auto it = flags.find(name);
    return it != flags.end() && it->second;
}

// Columns are stored outside the maps, so they are found only under the literal name "columns".
bool CommandValues::Has(std::string_view name) const {
    return texts.count(name) > 0 || flags.count(name) > 0 || numbers.count(name) > 0 ||
           (name == "columns" && columns.has_value());
}

std::optional<int64_t> CommandValues::Number(std::string_view name) const {
    const auto it = numbers.find(name);
    if (it == numbers.end()) return std::nullopt;
    return it->second;
}

const CommandField* CommandEntry::Field(std::string_view fieldName) const {
    for (const CommandField& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// The first text field without a width is the one whose length varies and on which the frame limit
// falls.
const CommandField* CommandEntry::LimitedField() const {
    for (const CommandField& f : fields)
        if (f.type == FieldType::Text && f.width == 0) return &f;
    return nullptr;
}

// What remains of a frame after the tag, the padded texts and the slide digits, in cp932 bytes. It
// returns 0 for an entry with no text of open length.
size_t CommandEntry::MaxText() const {
    if (!LimitedField()) return 0;
    size_t fixed = kTagLength;
    for (const CommandField& f : fields) {
        if (f.type == FieldType::Text) fixed += f.width;
        if (f.type == FieldType::Columns) fixed += kSlidePayloadLength;
    }
    return kMaxFrameText - fixed;
}

CommandCatalogue::CommandCatalogue() {
    // Each entry lives in its own allocation, so the pointers that Find and its siblings return
    // stay valid when Add makes the vector grow. Remove ends them for the entry it erases.
    for (CommandEntry e : {Comment(), Split(), Slide(), Clock()})
        entries_.push_back(std::make_unique<CommandEntry>(std::move(e)));
    for (CommandEntry& e : BoardCommands())
        entries_.push_back(std::make_unique<CommandEntry>(std::move(e)));
}

const CommandEntry* CommandCatalogue::Find(std::string_view name) const {
    for (const auto& e : entries_)
        if (e->name == name) return e.get();
    return nullptr;
}

const CommandEntry* CommandCatalogue::FindByTag(std::string_view tag) const {
    for (const auto& e : entries_)
        if (std::find(e->tags.begin(), e->tags.end(), tag) != e->tags.end()) return e.get();
    return nullptr;
}

// Looks through the special words first and then the command names, in queued entries only. The
// preset is written only on success; a null result leaves it as it was.
const CommandEntry* CommandCatalogue::FindByWord(std::string_view word,
                                                 CommandValues& preset) const {
    for (const auto& e : entries_) {
        if (!e->Queued()) continue;
        for (const CommandWord& w : e->words) {
            if (w.word != word) continue;
            preset.flags = w.flags;
            return e.get();
        }
    }
    const CommandEntry* entry = Find(word);
    if (!entry || !entry->Queued()) return nullptr;
    // A bare name cannot supply a required flag: the clock command would not say on or off, so it
    // is refused here.
    for (const CommandField& f : entry->fields)
        if (f.type == FieldType::Flag && f.required) return nullptr;
    preset = {};
    return entry;
}

std::vector<const CommandEntry*> CommandCatalogue::Entries() const {
    std::vector<const CommandEntry*> all;
    for (const auto& e : entries_) all.push_back(e.get());
    return all;
}

bool CommandCatalogue::Add(CommandEntry entry) {
    // An entry without tags is refused, so commands that only return values cannot be added this
    // way.
    if (entry.name.empty() || Find(entry.name) || entry.tags.empty()) return false;
    // Build picks tag 0 or 1 by the flag, so exactly two must exist.
    if (!entry.tagFlag.empty() && entry.tags.size() != 2) return false;
    // A tag must have the fixed length, belong to no entry yet and be unknown to DecodeCommand;
    // otherwise received frames with that tag would be taken for another command.
    for (const std::string& tag : entry.tags)
        if (tag.size() != kTagLength || FindByTag(tag) ||
            DecodeCommand(tag).kind != CommandKind::Unknown)
            return false;
    entries_.push_back(std::make_unique<CommandEntry>(std::move(entry)));
    return true;
}

void CommandCatalogue::Remove(std::string_view name) {
    std::erase_if(entries_, [&](const auto& e) { return e->name == name; });
}

// Stops at the first field that fails. With cp932Texts set, the texts are taken as already
// converted and are not run through ToWire.
CommandOutcome CommandCatalogue::Build(const CommandEntry& entry, const CommandValues& values,
                                       bool cp932Texts) const {
    std::string payload;
    size_t limitedBytes = 0;
    CommandValues checked;
    for (const CommandField& f : entry.fields) {
        // Looks only in the store for the field's type: a number sent for a text field counts as
        // not given.
        const bool given = f.type == FieldType::Text      ? values.texts.count(f.name) > 0
                           : f.type == FieldType::Columns ? values.columns.has_value()
                           : f.type == FieldType::Number  ? values.numbers.count(f.name) > 0
                                                          : values.flags.count(f.name) > 0;
        if (!given && f.required)
            return Refuse(CommandFault::BadRequest,
                          command_text::MissingField(f.name, command_text::JsonTypeOf(f.type)));
        if (f.type == FieldType::Columns) {
            // Optional columns that were not given still take their full length, as a dark screen,
            // so the payload keeps its layout.
            payload += EncodeSlide(values.columns.value_or(ScreenWords{}));
            checked.columns = values.columns;
        } else if (f.type == FieldType::Number) {
            // Numbers go only into the checked values; they add nothing to the payload.
            const std::optional<int64_t> number = values.Number(f.name);
            if (number && (*number < f.min || *number > f.max))
                return Refuse(CommandFault::Unprocessable,
                              command_text::OutOfRange(f.name, f.min, f.max));
            if (number) checked.numbers[f.name] = *number;
        } else if (f.type == FieldType::Flag) {
            if (given) checked.flags[f.name] = values.Flag(f.name);
        } else {
            std::string text(values.Text(f.name));
            // An optional choice that was not given skips this test, since its empty text would
            // match none of the choices.
            if (!f.choices.empty() && given &&
                std::find(f.choices.begin(), f.choices.end(), text) == f.choices.end())
                return Refuse(CommandFault::Unprocessable,
                              command_text::NotAChoice(f.name, f.choices));
            // Conversion comes before the width and length steps because both count cp932 bytes,
            // not UTF-8 bytes.
            if (!cp932Texts && !f.utf8) {
                std::string reason;
                auto bytes = ToWire(text, reason);
                if (!bytes) return Refuse(CommandFault::Unprocessable, std::move(reason));
                text = std::move(*bytes);
            }
            // Applies to a field that was not given too: it becomes all spaces, so the fields
            // after it keep their offsets.
            if (f.width > 0)
                text = FitWidth(text, f.width);
            else
                limitedBytes = text.size();
            if (given) checked.texts[f.name] = text;
            payload += text;
        }
    }
    CommandOutcome outcome;
    if (!entry.Queued()) {
        outcome.values = std::move(checked);
        return outcome;
    }
    const size_t tagIndex = entry.tagFlag.empty() ? 0 : values.Flag(entry.tagFlag) ? 1 : 0;
    outcome.wireText = entry.tags.at(tagIndex) + payload;
    // The limit counts the tag as well as the payload. Refuse replaces the outcome, dropping the
    // long wire text, and the two sizes let the caller say how far over it was.
    if (outcome.wireText.size() > kMaxFrameText) {
        outcome = Refuse(CommandFault::Unprocessable, command_text::TooLong(entry.MaxText()));
        outcome.textBytes = limitedBytes;
        outcome.maxText = entry.MaxText();
    }
    return outcome;
}

CommandOutcome CommandCatalogue::FromText(const CommandEntry& entry, std::string_view utf8) const {
    // Entries without a text parser, such as the split, need their fields named one by one.
    if (!entry.fromText) return Refuse(CommandFault::BadRequest, command_text::kNotJsonObject);
    std::string reason;
    const auto values = entry.fromText(utf8, reason);
    if (!values) return Refuse(CommandFault::Unprocessable, std::move(reason));
    return Build(entry, *values);
}

// Known kinds follow IsAnswered; only unknown ones are looked up by tag. A tag that no entry has
// counts as answered.
bool CommandCatalogue::Answered(const Command& command) const {
    if (command.kind != CommandKind::Unknown) return IsAnswered(command.kind);
    const CommandEntry* entry = FindByTag(command.tag);
    return !entry || entry->answered;
}

CommandCatalogue& RemoteCommands() {
    // Built on the first call and kept until the program ends.
    static CommandCatalogue catalogue;
    return catalogue;
}

std::optional<uint32_t> ParseSlideWord(std::string_view word) {
    // Exactly eight digits, which is what a uint32_t holds, so the shifts below lose nothing. A
    // "0x" prefix fails because x is no hex digit.
    if (word.size() != kSlideDigitsPerColumn) return std::nullopt;
    uint32_t value = 0;
    for (const char c : word) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

// Accepts 48 words split by commas or white space in any mix, or one unbroken run of digits.
// Repeated separators are skipped, so empty words do not count.
std::optional<ScreenWords> ParseSlideWords(std::string_view text) {
    auto separator = [](char c) { return c == ',' || std::isspace(static_cast<unsigned char>(c)); };
    ScreenWords screen{};
    size_t words = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (separator(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !separator(text[end])) ++end;
        const std::string_view word = text.substr(i, end - i);
        i = end;
        // The run is accepted only as the first word. It sets words to 48, so anything but
        // separators after it is refused below.
        if (word.size() == kSlidePayloadLength && words == 0) {
            // The wire's own form: 384 digits in one run.
            for (size_t c = 0; c < kScreenColumns; ++c) {
                const auto value =
                    ParseSlideWord(word.substr(c * kSlideDigitsPerColumn, kSlideDigitsPerColumn));
                if (!value) return std::nullopt;
                screen[c] = *value;
            }
            words = kScreenColumns;
            continue;
        }
        const auto value = ParseSlideWord(word);
        // The count is tested before the store, so a 49th word is refused instead of being written
        // past the array.
        if (!value || words >= kScreenColumns) return std::nullopt;
        screen[words++] = *value;
    }
    // Too few words end here, an empty text among them.
    if (words != kScreenColumns) return std::nullopt;
    return screen;
}

namespace command_text {

std::string MissingField(std::string_view name, std::string_view jsonType) {
    return "\"" + std::string(name) + "\" (" + std::string(jsonType) + ") がありません。";
}

std::string_view JsonTypeOf(FieldType type) {
    switch (type) {
        case FieldType::Text:
            return "string";
        case FieldType::Flag:
            return "boolean";
        case FieldType::Columns:
            return "array";
        case FieldType::Number:
            return "number";
    }
    return {};
}

std::string TooLong(size_t maxText) {
    return "文字数が多すぎて送信できません。" + std::to_string(maxText) +
           " バイト以内にしてください。";
}

std::string OutOfRange(std::string_view name, int64_t min, int64_t max) {
    return "\"" + std::string(name) + "\" は " + std::to_string(min) + " から " +
           std::to_string(max) + " の整数です。";
}

std::string NotAChoice(std::string_view name, const std::vector<std::string>& choices) {
    std::string words;
    for (const std::string& c : choices) words += (words.empty() ? "" : "、") + c;
    return "\"" + std::string(name) + "\" は " + words + " のどれかです。";
}

namespace {
std::string CodeText(char32_t code) {
    char hex[16];
    // Pads to at least four digits and lets longer codes run on: U+0041, U+1F600. Even eight
    // digits fit the buffer.
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(code));
    return hex;
}
}  // namespace

std::string Unsendable(std::string_view character, char32_t code) {
    return "「" + std::string(character) + "」(" + CodeText(code) +
           ") は電光掲示板に送れない文字です。この文字を除いてから送信してください。";
}

std::string LoneSurrogate(char32_t code) {
    return CodeText(code) + " (対になっていないサロゲート) は電光掲示板に送れない文字です。";
}

}  // namespace command_text

}  // namespace glint
