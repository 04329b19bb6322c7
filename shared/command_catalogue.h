// SPDX-License-Identifier: MIT
// The one table of the commands every remote channel takes (the TCP port and
// the desktop remote, glint-send, the web remote, MQTT). An entry holds the
// command's name, the fields of its JSON body, its plain-text short form, its
// limits, its wire text and the words of each refusal; a channel reads what it
// received into the entry's fields and asks the catalogue for the wire text.
// A new command is one entry, and every channel has it. JSON itself is read by
// the Qt layer (command_request), field by field as the entry lists them.
// Used from the GUI thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bmp48.h"
#include "protocol.h"

namespace glint {

enum class CommandFault {
    None,
    BadRequest,     // the body cannot be read: not JSON, a field missing or of the wrong type
    Unprocessable,  // read, but it cannot go on the wire: cp932 lacks a character, too long, wrong
                    // size
};

enum class FieldType {
    Text,     // a JSON string; on the wire in cp932
    Flag,     // a JSON boolean; picks the wire tag (see CommandEntry::tagFlag)
    Columns,  // a JSON array of 48 words of 8 hex digits; on the wire as 384 lowercase digits
    Number,   // a JSON integer within the field's range
};

struct CommandField {
    std::string name;  // member of the JSON body
    FieldType type = FieldType::Text;
    bool required = true;  // a flag left out is false
    // Text: the bytes it has on the wire, cut on a character boundary and padded
    // with spaces (the split's headline: 6); 0 for the text that takes what the frame leaves.
    size_t width = 0;
    // Text: kept as UTF-8 (an id, a word of a choice) instead of cp932.
    bool utf8 = false;
    // Number: the range it must lie in.
    int64_t min = 0;
    int64_t max = 0;
    // Text: the words it may be; empty for any text.
    std::vector<std::string> choices = {};
};

// What a channel read for one command, by field name.
struct CommandValues {
    std::map<std::string, std::string, std::less<>> texts;  // UTF-8, or cp932 (see Build)
    std::map<std::string, bool, std::less<>> flags;
    std::optional<ScreenWords> columns;
    std::map<std::string, int64_t, std::less<>> numbers;

    std::string_view Text(std::string_view name) const;
    bool Flag(std::string_view name) const;
    bool Has(std::string_view name) const;
    std::optional<int64_t> Number(std::string_view name) const;
};

// The wire text of a command, or why it was refused.
struct CommandOutcome {
    std::string wireText;  // tag + payload in cp932; empty when refused
    CommandFault fault = CommandFault::None;
    std::string reason;  // UTF-8, Japanese, for the user
    // A board command taken: its values, texts in cp932 (fitted to their
    // widths) except the UTF-8 ones.
    CommandValues values;
    // Refused as too long for one frame: the bytes the limited text had, and the most it may have.
    size_t textBytes = 0;
    size_t maxText = 0;

    bool Ok() const { return fault == CommandFault::None; }
};

// Reads a command's plain text (UTF-8) into its values; nullopt with the reason when it cannot.
using TextForm =
    std::function<std::optional<CommandValues>(std::string_view text, std::string& reason)>;
// The short form of a command of one text: the whole text is that field.
TextForm WholeTextAs(std::string field);

// A word naming the command on a command line, with the flags it sets ("split-fixed").
struct CommandWord {
    std::string word;
    std::map<std::string, bool, std::less<>> flags;
};

struct CommandEntry {
    std::string name;  // web route /api/NAME, MQTT topic level, glint-send word
    std::vector<CommandField> fields;
    // Its plain-text short form (MQTT); empty when it is read from JSON only.
    TextForm fromText;
    // Wire tags, each kTagLength bytes (none for a board command); with tagFlag set, the flag picks
    // tags[1] when true and tags[0] when false. The payload is the Text and
    // Columns fields in their order.
    std::vector<std::string> tags;
    std::string tagFlag;
    // Other words for it on a command line; the name itself counts when the
    // command has no required flag.
    std::vector<CommandWord> words;
    // The board answers it with "ok" when it has run.
    bool answered = true;
    // What the board does with a command its command worker has no step of its
    // own for (the six of the wire have); called with the payload.
    std::function<void(std::string_view payload)> perform;

    // A command of the wire, which runs in server mode's queue; the others
    // are board commands, taken by the board at once in every mode and
    // answered with what they did.
    bool Queued() const { return !tags.empty(); }

    const CommandField* Field(std::string_view name) const;
    // The text that takes what the frame leaves, and the most it may have in cp932; nullptr/0 when
    // none.
    const CommandField* LimitedField() const;
    size_t MaxText() const;
};

class CommandCatalogue {
public:
    // The built-in commands: comment, split, slide, clock (the wire's) and
    // the board commands notify, dismiss, clear, mode, next, play, pause,
    // resume, display, brightness.
    CommandCatalogue();

    const CommandEntry* Find(std::string_view name) const;
    // The entry whose tags hold this one (a received command's first 8 bytes).
    const CommandEntry* FindByTag(std::string_view tag) const;
    // The command of the wire a command-line word names, with the flags the word sets.
    const CommandEntry* FindByWord(std::string_view word, CommandValues& preset) const;
    std::vector<const CommandEntry*> Entries() const;

    // Adds a command; false when its name or one of its tags is taken.
    bool Add(CommandEntry entry);
    void Remove(std::string_view name);

    // The wire text of values (a board command: the values checked and its
    // texts in cp932); texts are UTF-8, or cp932 bytes taken as they are when cp932Texts.
    CommandOutcome Build(const CommandEntry& entry, const CommandValues& values,
                         bool cp932Texts = false) const;
    // The plain-text short form, or JSON-only's refusal when it has none.
    CommandOutcome FromText(const CommandEntry& entry, std::string_view utf8) const;

    // Whether the board answers a received command: the protocol's rule for the
    // six tags, the entry's for the others; unknown tags are answered.
    bool Answered(const Command& command) const;

private:
    std::vector<std::unique_ptr<CommandEntry>> entries_;
};

// The process's catalogue.
CommandCatalogue& RemoteCommands();

// The catalogue's entries by name.
inline constexpr std::string_view kCommentCommand = "comment";
inline constexpr std::string_view kSplitCommand = "split";
inline constexpr std::string_view kSlideCommand = "slide";
inline constexpr std::string_view kClockCommand = "clock";
inline constexpr std::string_view kNotifyCommand = "notify";
inline constexpr std::string_view kDismissCommand = "dismiss";
inline constexpr std::string_view kClearCommand = "clear";
inline constexpr std::string_view kModeCommand = "mode";
inline constexpr std::string_view kNextCommand = "next";
inline constexpr std::string_view kPlayCommand = "play";
inline constexpr std::string_view kPauseCommand = "pause";
inline constexpr std::string_view kResumeCommand = "resume";
inline constexpr std::string_view kDisplayCommand = "display";
inline constexpr std::string_view kBrightnessCommand = "brightness";

// 48 column words of 8 hexadecimal digits (either case), bit 31 the top row,
// separated by white space or commas; or the 384 digits in one run. nullopt otherwise.
std::optional<ScreenWords> ParseSlideWords(std::string_view text);
// One column word of 8 hexadecimal digits, either case.
std::optional<uint32_t> ParseSlideWord(std::string_view word);

// The words of the refusals, for the channels that read a body before the catalogue sees it.
namespace command_text {
inline constexpr char kNotJsonObject[] = "JSON のオブジェクトではありません。";
inline constexpr char kSlideWordsWanted[] =
    "スライドは 8 桁の 16 進数 48 個 (1 列に 1 個、上の行が最上位ビット) です。";
// The board's queue holds no more of this sender's commands; the same words on every channel.
inline constexpr char kQueueFull[] = "待ちのコマンドが多すぎます。しばらくしてから送ってください。";
// A field missing or of another type; "string", "boolean" or "array".
std::string MissingField(std::string_view name, std::string_view jsonType);
std::string_view JsonTypeOf(FieldType type);
// The frame cannot hold the text: maxText is the most it may have, in bytes.
std::string TooLong(size_t maxText);
// A number outside its range, or a word not among its choices.
std::string OutOfRange(std::string_view name, int64_t min, int64_t max);
std::string NotAChoice(std::string_view name, const std::vector<std::string>& choices);
// A character cp932 lacks (UTF-8) and its code point.
std::string Unsendable(std::string_view character, char32_t code);
// Half of a surrogate pair standing alone (JSON's "\ud800"): no character at all.
std::string LoneSurrogate(char32_t code);
}  // namespace command_text

}  // namespace glint
