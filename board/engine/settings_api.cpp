// SPDX-License-Identifier: MIT
#include "settings_api.h"

#include <limits>

#include "content_store.h"
#include "cp932.h"

namespace glint {
namespace {

// Turns the board's settings and schedule into JSON-like values and reads edited ones back. Tables
// pair each key with its place in a SettingsForm, and both directions walk the same tables, so a
// row added there is answered, accepted and recognised as known. A read starts from a form filled
// with the values in use, lays the accepted values over it and collects a refusal for each bad
// one. Nothing touches the board until ApplySettingsChange, which expects a change without
// refusals and hands its form to ApplySettings.
constexpr char kUnknownKey[] = "この名前の設定はありません。";
constexpr char kNotText[] = "文字列で指定してください。";
constexpr char kNotObject[] = "オブジェクトで指定してください。";
constexpr char kSelectionWanted[] = "0 と 1 の 10 文字で選んでください (1 が選ぶ項目)。";
constexpr char kFaceNameTooLong[] = "フォント名が長すぎます (cp932 で 31 バイトまで)。";
constexpr char kNoFaceName[] = "フォント名がありません。";
constexpr char kTenRows[] = "スケジュールは 10 行の配列です。";
constexpr char kNotRow[] = "行はオブジェクトです。";

constexpr IntRange kColourRange{0, 7};
constexpr IntRange kFlagRange{0, 1};
constexpr IntRange kStoredModeRange{kStoredNormalMode, kStoredServerMode};
constexpr IntRange kInt32Range{std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max()};
constexpr IntRange kByteRange{0, 255};

using IntAccess = int& (*)(SettingsForm&);

// The field is reached through a function and not a pointer to member, because a colour is an
// element of the colours array, which a pointer to member cannot name.
struct IntKey {
    const char* name;
    IntRange range;
    IntAccess field;
    bool flag;  // a JSON boolean is taken as 1 or 0
};

// In the dialog's checking order first (port, then the speeds), then the rest
// in the order of the settings table.
template <int N>
int& Colour(SettingsForm& f) {
    // Each N gives a plain function of its own, so its address fits IntAccess just as the
    // captureless lambdas below do.
    return f.colours[N];
}
// ReadSettingsChange walks this table and not the body, so the row order fixes the order of
// refusals whatever order the client used. SettingsValues answers in the same order.
const IntKey kIntKeys[] = {
    {"PortNumber", kPortRange, [](SettingsForm& f) -> int& { return f.PortNumber; }, false},
    {"commentspeed", kSpeedRange, [](SettingsForm& f) -> int& { return f.commentspeed; }, false},
    {"splitspeed", kSpeedRange, [](SettingsForm& f) -> int& { return f.splitspeed; }, false},
    {"animatespeed", kSpeedRange, [](SettingsForm& f) -> int& { return f.animatespeed; }, false},
    {"commentcolor_e", kColourRange, Colour<kCommentLit>, false},
    {"commentcolor_d", kColourRange, Colour<kCommentUnlit>, false},
    {"commentcolor_b", kColourRange, Colour<kCommentBackground>, false},
    {"splitcolor_e_u", kColourRange, Colour<kSplitUpperLit>, false},
    {"splitcolor_d_u", kColourRange, Colour<kSplitUpperUnlit>, false},
    {"splitcolor_e_d", kColourRange, Colour<kSplitLowerLit>, false},
    {"splitcolor_d_d", kColourRange, Colour<kSplitLowerUnlit>, false},
    {"splitcolor_b", kColourRange, Colour<kSplitBackground>, false},
    {"animatecolor_e", kColourRange, Colour<kAnimationLit>, false},
    {"animatecolor_d", kColourRange, Colour<kAnimationUnlit>, false},
    {"animatecolor_b", kColourRange, Colour<kAnimationBackground>, false},
    {"Start", kFlagRange, [](SettingsForm& f) -> int& { return f.Start; }, true},
    {"Jikoku", kFlagRange, [](SettingsForm& f) -> int& { return f.Jikoku; }, true},
    {"Clock", kFlagRange, [](SettingsForm& f) -> int& { return f.Clock; }, true},
    {"Comment", kFlagRange, [](SettingsForm& f) -> int& { return f.Comment; }, true},
    {"Split", kFlagRange, [](SettingsForm& f) -> int& { return f.Split; }, true},
    {"Animate", kFlagRange, [](SettingsForm& f) -> int& { return f.Animate; }, true},
};
// Kept out of kIntKeys because SettingsForm has no field for it: the value travels in
// SettingsChange::storedMode instead.
constexpr char kModeKey[] = "Schedule";

using TextAccess = std::string& (*)(SettingsForm&);
struct TextKey {
    const char* name;
    TextAccess field;
    // Chooses the check: true goes to SelectionMessage and leaves check unused, so nullptr is fine
    // there. A row with false must supply a check, since it is called without a test.
    bool selection;  // else an address field with its own check
    std::string (*check)(std::string_view);
};
// The ReadSettingsChange loop stores these texts without conversion, so a new row needs a check
// that lets only ASCII through. Free text would have to go through Cp932Text, as the face name
// does.
const TextKey kTextKeys[] = {
    {"CommentSelect", [](SettingsForm& f) -> std::string& { return f.CommentSelect; }, true,
     nullptr},
    {"SplitSelect", [](SettingsForm& f) -> std::string& { return f.SplitSelect; }, true, nullptr},
    {"AnimateSelect", [](SettingsForm& f) -> std::string& { return f.AnimateSelect; }, true,
     nullptr},
    {"ListenAddress", [](SettingsForm& f) -> std::string& { return f.ListenAddress; }, false,
     ListenAddressMessage},
    {"AllowFrom", [](SettingsForm& f) -> std::string& { return f.AllowFrom; }, false,
     AllowFromMessage},
};

struct FontKey {
    const char* name;
    LogFont SettingsForm::*font;
};
const FontKey kFontKeys[] = {{kSectionFont16, &SettingsForm::font16},
                             {kSectionFont32, &SettingsForm::font32}};

// Exactly one of the two pointers is set in each row. A set wide means a 32-bit field with the
// full int32 range, otherwise narrow is a byte limited to 0..255.
struct FontField {
    const char* name;
    int32_t LogFont::*wide;
    uint8_t LogFont::*narrow;
};
const FontField kFontFields[] = {
    {"lfHeight", &LogFont::lfHeight, nullptr},
    {"lfWidth", &LogFont::lfWidth, nullptr},
    {"lfEscapement", &LogFont::lfEscapement, nullptr},
    {"lfOrientation", &LogFont::lfOrientation, nullptr},
    {"lfWeight", &LogFont::lfWeight, nullptr},
    {"lfItalic", nullptr, &LogFont::lfItalic},
    {"lfUnderline", nullptr, &LogFont::lfUnderline},
    {"lfStrikeOut", nullptr, &LogFont::lfStrikeOut},
    {"lfCharSet", nullptr, &LogFont::lfCharSet},
    {"lfOutPrecision", nullptr, &LogFont::lfOutPrecision},
    {"lfClipPrecision", nullptr, &LogFont::lfClipPrecision},
    {"lfQuality", nullptr, &LogFont::lfQuality},
    {"lfPitchAndFamily", nullptr, &LogFont::lfPitchAndFamily},
};
// Handled apart from kFontFields because it is text with a byte limit, not an integer.
constexpr char kFaceNameField[] = "lfFaceName";

// An integer as the dialog's edit would read it: a number, or the text typed.
IntCheck ReadInt(const ApiValue& value, IntRange range, bool flag) {
    // Numbers and strings share one path, as CheckIntField works on the text in either case: 50
    // and "50" meet the same range check.
    switch (value.type) {
        case ApiValue::Type::Number:
            return CheckIntField(value.text, range);
        case ApiValue::Type::String:
            return CheckIntField(value.text, range);
        case ApiValue::Type::Bool:
            // A boolean for a key without the flag leaves the switch and gets the not-an-integer
            // message. So true is 1 for "Clock" but is refused for "PortNumber".
            if (flag) return {value.flag ? 1 : 0, {}};
            break;
        default:
            break;
    }
    return {std::nullopt, kNotIntegerMessage};
}

std::string SelectionMessage(const std::string& text) {
    // The length is tested along with the characters, so the next test sees only a full-length
    // string of 0 and 1. "0100000001" passes, while "01" and "0200000000" stop here.
    if (text.size() != size_t(kItemCount) || text.find_first_not_of("01") != std::string::npos)
        return kSelectionWanted;
    // A well-formed string of zeros alone is refused with a different message, because at least
    // one item has to stay selected.
    if (text.find('1') == std::string::npos) return kChooseOneMessage;
    return {};
}

// Reads one font object into font; refusals under "Font16.lfHeight" and so on.
void ReadFont(const std::string& key, const ApiValue& value, LogFont& font,
              std::vector<SettingsRefusal>& refused) {
    // A refusal of the whole value carries the bare key, without a member name, and leaves the
    // font as it was.
    if (value.type != ApiValue::Type::Object) {
        refused.push_back({key, 0, kNotObject});
        return;
    }
    // Members are taken one by one, so a bad one does not stop the others from being checked and a
    // member left out keeps its current value. Good members are written to the font even when
    // another is refused, which is why the form may be used only if the whole change is Ok().
    for (const auto& [name, member] : value.members) {
        const std::string where = key + "." + name;
        if (name == kFaceNameField) {
            std::string reason;
            if (member.type != ApiValue::Type::String) {
                refused.push_back({where, 0, kNotText});
            } else if (const auto bytes = Cp932Text(member.text, reason); !bytes) {
                refused.push_back({where, 0, reason});
            } else if (bytes->empty()) {
                refused.push_back({where, 0, kNoFaceName});
            } else if (bytes->size() > LogFont::kMaxFaceNameBytes) {
                refused.push_back({where, 0, kFaceNameTooLong});
            } else {
                font.lfFaceName = *bytes;
            }
            continue;
        }
        const FontField* field = nullptr;
        for (const FontField& f : kFontFields)
            if (name == f.name) field = &f;
        if (!field) {
            refused.push_back({where, 0, kUnknownKey});
            continue;
        }
        // Picking the range by the field's width is what makes the cast to uint8_t below lossless:
        // 256 for lfWeight is accepted, but for lfCharSet it is refused here.
        const IntCheck check = ReadInt(member, field->wide ? kInt32Range : kByteRange, false);
        if (!check.value) {
            refused.push_back({where, 0, check.message});
        } else if (field->wide) {
            font.*field->wide = *check.value;
        } else {
            font.*field->narrow = static_cast<uint8_t>(*check.value);
        }
    }
}

ApiValue FontValue(const LogFont& font) {
    ApiValue v = ApiValue::Object();
    // Both branches of the conditional become an int32_t, so the byte fields are answered as
    // numbers and not as characters.
    for (const FontField& f : kFontFields)
        v.Add(f.name, ApiValue::Int(f.wide ? font.*f.wide : font.*f.narrow));
    v.Add(kFaceNameField, ApiValue::String(cp932::ToUtf8(font.lfFaceName)));
    return v;
}

}  // namespace

ApiValue SettingsValues(const Board& board) {
    // The form is built so that the tables' accessors can be used for reading too. They take a
    // non-const reference, hence the non-const local copy.
    SettingsForm form = MakeSettingsForm(board.settings, board.flags);
    ApiValue v = ApiValue::Object();
    for (const IntKey& k : kIntKeys) v.Add(k.name, ApiValue::Int(k.field(form)));
    // Read from the settings and not from the form: form.mode is the mode the board is running in,
    // while this key is the stored one, and the two may differ.
    v.Add(kModeKey, ApiValue::Int(board.settings.Schedule));
    for (const TextKey& k : kTextKeys)
        v.Add(k.name, ApiValue::String(cp932::ToUtf8(k.field(form))));
    for (const FontKey& k : kFontKeys) v.Add(k.name, FontValue(form.*k.font));
    return v;
}

ApiValue ScheduleValues(const Board& board) {
    ApiValue rows = ApiValue::Array();
    // Rows count from 1, as in the settings. Element 0 of the schedule array is skipped, so row 1
    // becomes item 0 of the answer.
    for (int i = 1; i <= kScheduleRows; ++i) {
        const ScheduleRow& row = board.settings.schedule[i];
        ApiValue r = ApiValue::Object();
        r.Add("hour", ApiValue::Int(row.hour));
        r.Add("minute", ApiValue::Int(row.minute));
        r.Add("comment", ApiValue::String(cp932::ToUtf8(row.comments)));
        r.Add("split", ApiValue::String(cp932::ToUtf8(row.splits)));
        r.Add("animation", ApiValue::String(cp932::ToUtf8(row.animations)));
        rows.items.push_back(std::move(r));
    }
    return rows;
}

SettingsChange ReadSettingsChange(const Board& board, const ApiValue& body) {
    SettingsChange change;
    // Starting from the values in use is what allows a partial body: a key that is not named keeps
    // its value, and ApplySettings then finds no difference to store.
    change.form = MakeSettingsForm(board.settings, board.flags);
    if (body.type != ApiValue::Type::Object) {
        change.refused.push_back({"", 0, kNotObject});
        return change;
    }
    // Unknown and refused names are recorded as well, in the order of the body.
    for (const auto& [name, value] : body.members) change.keys.push_back(name);
    const auto known = [&](std::string_view name) {
        for (const IntKey& k : kIntKeys)
            if (name == k.name) return true;
        for (const TextKey& k : kTextKeys)
            if (name == k.name) return true;
        for (const FontKey& k : kFontKeys)
            if (name == k.name) return true;
        return name == kModeKey;
    };

    for (const IntKey& k : kIntKeys) {
        const ApiValue* value = body.Member(k.name);
        if (!value) continue;
        const IntCheck check = ReadInt(*value, k.range, k.flag);
        if (check.value)
            k.field(change.form) = *check.value;
        else
            change.refused.push_back({k.name, 0, check.message});
    }
    // The value is held in storedMode and stays empty when the key is absent, so
    // ApplySettingsChange can tell "not given" from a given 0.
    if (const ApiValue* value = body.Member(kModeKey)) {
        const IntCheck check = ReadInt(*value, kStoredModeRange, false);
        if (check.value)
            change.storedMode = *check.value;
        else
            change.refused.push_back({kModeKey, 0, check.message});
    }
    // One kind at least stays in the cycle, as the dialog's 表示 boxes keep it.
    const SettingsForm& f = change.form;
    // Tested on the merged form after all integers are in, since the body may name only one of the
    // three. If only Split is on and the body sends "Split": 0, the change is refused under
    // "Split". If all three are sent as 0, the break leaves a single refusal, under "Comment".
    if (f.Comment == 0 && f.Split == 0 && f.Animate == 0) {
        for (const char* name : {"Comment", "Split", "Animate"})
            if (body.Member(name)) {
                change.refused.push_back({name, 0, kChooseOneMessage});
                break;
            }
    }
    for (const TextKey& k : kTextKeys) {
        const ApiValue* value = body.Member(k.name);
        if (!value) continue;
        if (value->type != ApiValue::Type::String) {
            change.refused.push_back({k.name, 0, kNotText});
            continue;
        }
        const std::string message =
            k.selection ? SelectionMessage(value->text) : k.check(value->text);
        if (!message.empty())
            change.refused.push_back({k.name, 0, message});
        else
            k.field(change.form) = value->text;  // ASCII only passes the checks
    }
    for (const FontKey& k : kFontKeys)
        if (const ApiValue* value = body.Member(k.name))
            ReadFont(k.name, *value, change.form.*k.font, change.refused);
    // Unknown names come last, after the refusals of known keys. One of them is enough to make the
    // whole change not Ok().
    for (const auto& [name, value] : body.members)
        if (!known(name)) change.refused.push_back({name, 0, kUnknownKey});
    return change;
}

SettingsChange ReadScheduleChange(const Board& board, const ApiValue& body) {
    SettingsChange change;
    change.form = MakeSettingsForm(board.settings, board.flags);
    change.keys.push_back("schedule");
    // The array must be complete because a row is identified by its position alone. Past this
    // test, items[i - 1] below is in range for each row.
    if (body.type != ApiValue::Type::Array || body.items.size() != size_t(kScheduleRows)) {
        change.refused.push_back({"", 0, kTenRows});
        return change;
    }
    struct TextMember {
        const char* name;
        std::string ScheduleRow::*field;
    };
    constexpr TextMember kTexts[] = {{"comment", &ScheduleRow::comments},
                                     {"split", &ScheduleRow::splits},
                                     {"animation", &ScheduleRow::animations}};
    for (int i = 1; i <= kScheduleRows; ++i) {
        const ApiValue& r = body.items[size_t(i - 1)];
        ScheduleRow& row = change.form.schedule[i];
        if (r.type != ApiValue::Type::Object) {
            // The row number from 1 goes with the refusal, and reading continues, so one answer
            // can report several bad rows.
            change.refused.push_back({"", i, kNotRow});
            continue;
        }
        for (const auto& [name, value] : r.members) {
            if (name == "hour" || name == "minute") {
                const bool hour = name == "hour";
                // Both members share this branch, and the flag selects range and target together:
                // 24 is refused as an hour but accepted as a minute.
                const IntCheck check = ReadInt(value, hour ? kHourRange : kMinuteRange, false);
                if (check.value)
                    (hour ? row.hour : row.minute) = *check.value;
                else
                    change.refused.push_back({name, i, check.message});
                continue;
            }
            const TextMember* text = nullptr;
            for (const TextMember& t : kTexts)
                if (name == t.name) text = &t;
            if (!text) {
                change.refused.push_back({name, i, kUnknownKey});
                continue;
            }
            std::string reason;
            if (value.type != ApiValue::Type::String)
                change.refused.push_back({name, i, kNotText});
            else if (const auto bytes = Cp932Text(value.text, reason))
                row.*text->field = *bytes;
            else
                change.refused.push_back({name, i, reason});
        }
    }
    return change;
}

void ApplySettingsChange(Board& board, const SettingsChange& change,
                         const ReplaceListenerFn& replaceListener) {
    // Opened before ApplySettings, which makes its own batch, so that the "Schedule" write after
    // it belongs to the same write of the file.
    ProfileWriteBatch batch(board.store);
    ApplySettings(board, change.form, replaceListener);
    // ApplySettings does not handle this value, so it is compared and stored here. Only the stored
    // mode changes, not the mode the board is running in.
    if (change.storedMode && *change.storedMode != board.settings.Schedule) {
        board.settings.Schedule = *change.storedMode;
        board.store.WriteInt(kSectionData, kModeKey, *change.storedMode);
    }
}

}  // namespace glint
