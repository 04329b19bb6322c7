// SPDX-License-Identifier: MIT
#include "settings_rules.h"

#include <cstdio>

#include "allow_list.h"

namespace glint {
namespace {

// The eleven colours in the record's order.
constexpr uint8_t DisplaySettings::*kColourMembers[kColourFieldCount] = {
    &DisplaySettings::commentcolor_e, &DisplaySettings::commentcolor_d,
    &DisplaySettings::commentcolor_b, &DisplaySettings::splitcolor_e_u,
    &DisplaySettings::splitcolor_d_u, &DisplaySettings::splitcolor_e_d,
    &DisplaySettings::splitcolor_d_d, &DisplaySettings::splitcolor_b,
    &DisplaySettings::animatecolor_e, &DisplaySettings::animatecolor_d,
    &DisplaySettings::animatecolor_b,
};

// Where a changed colour shows at once: the kind whose strips use it.
struct ColourUse {
    int field;
    Kind kind;
    ColourRole role;
};
// The apply order: unlit, lit, background of each kind.
constexpr ColourUse kColourApplyOrder[] = {
    {kCommentUnlit, Kind::Comment, UnlitColour},
    {kCommentLit, Kind::Comment, LitColour},
    {kCommentBackground, Kind::Comment, BackgroundColour},
    {kSplitUpperUnlit, Kind::Split, UnlitColour},
    {kSplitUpperLit, Kind::Split, LitColour},
    {kSplitLowerUnlit, Kind::Split, UnlitColour},
    {kSplitLowerLit, Kind::Split, LitColour},
    {kSplitBackground, Kind::Split, BackgroundColour},
    {kAnimationUnlit, Kind::Animation, UnlitColour},
    {kAnimationLit, Kind::Animation, LitColour},
    {kAnimationBackground, Kind::Animation, BackgroundColour},
};

void ApplyColour(Board& b, const ColourUse& use, uint8_t code) {
    if (b.display.DisplayKind != use.kind) return;
    if (use.field == kSplitLowerLit || use.field == kSplitLowerUnlit) {
        b.SetStripColour(DotStripLower, code, use.role);
    } else if (use.field == kSplitBackground) {
        b.SetStripColour(DotStripLower, code, use.role);
        b.SetStripColour(DotStripMain, code, use.role);
    } else {
        b.SetStripColour(DotStripMain, code, use.role);
    }
}

// Writes and stores an integer setting when it differs; true when it did.
template <typename T>
bool StoreInt(ProfileStore& store, const char* name, T& stored, int value) {
    if (static_cast<int>(stored) == value) return false;
    stored = static_cast<T>(value);
    store.WriteInt(kSectionData, name, value);
    return true;
}

bool StoreText(ProfileStore& store, const std::string& name, std::string& stored,
               const std::string& value) {
    if (stored == value) return false;
    stored = value;
    store.WriteString(kSectionData, name, value);
    return true;
}

void StoreSelection(ProfileStore& store, const char* name, std::string& stored, SelectedItems& list,
                    const std::string& value) {
    if (stored == value) return;
    store.WriteString(kSectionData, name, value);
    stored = value;
    list = BuildSelectedItems(value);
}

}  // namespace

SettingsForm ReloadedSettingsForm(const Board& board, const DisplaySettings& fresh,
                                  std::vector<std::string>& refused) {
    const SettingsForm now = MakeSettingsForm(board.settings, board.flags);
    SettingsForm form = MakeSettingsForm(fresh, board.flags);
    struct Checked {
        SettingsField field;
        const char* name;
    };
    for (const Checked c : {Checked{SettingsField::Port, "PortNumber"},
                            Checked{SettingsField::CommentSpeed, "commentspeed"},
                            Checked{SettingsField::SplitSpeed, "splitspeed"},
                            Checked{SettingsField::AnimationSpeed, "animatespeed"}}) {
        const IntRange range = RangeOf(c.field);
        const int value = form.Field(c.field);
        if (value >= range.lo && value <= range.hi) continue;
        refused.push_back(std::string(c.name) + "=" + std::to_string(value));
        form.Field(c.field) = now.Field(c.field);
    }
    if (!ListenAddressMessage(form.ListenAddress).empty()) {
        refused.push_back("ListenAddress=" + form.ListenAddress);
        form.ListenAddress = now.ListenAddress;
    }
    if (!AllowFromMessage(form.AllowFrom).empty()) {
        refused.push_back("AllowFrom=" + form.AllowFrom);
        form.AllowFrom = now.AllowFrom;
    }
    for (SettingsField f : {SettingsField::CommentFile, SettingsField::HeadlineFile,
                            SettingsField::SplitFile, SettingsField::AnimationFile})
        form.Field(f) = now.Field(f);
    form.mode = now.mode;
    return form;
}

IntRange RangeOf(SettingsField field) {
    switch (field) {
        case SettingsField::Port:
            return kPortRange;
        case SettingsField::CommentSpeed:
        case SettingsField::SplitSpeed:
        case SettingsField::AnimationSpeed:
            return kSpeedRange;
        default:
            return kFileNumberRange;
    }
}

const char* ColourValueName(int field) {
    static const char* const names[kColourFieldCount] = {
        "commentcolor_e", "commentcolor_d", "commentcolor_b", "splitcolor_e_u",
        "splitcolor_d_u", "splitcolor_e_d", "splitcolor_d_d", "splitcolor_b",
        "animatecolor_e", "animatecolor_d", "animatecolor_b",
    };
    return names[field];
}

namespace {

template <typename Form>
auto& FieldOf(Form& f, SettingsField field) {
    switch (field) {
        case SettingsField::CommentFile:
            return f.commentFile;
        case SettingsField::HeadlineFile:
            return f.headlineFile;
        case SettingsField::SplitFile:
            return f.splitFile;
        case SettingsField::AnimationFile:
            return f.animationFile;
        case SettingsField::Port:
            return f.PortNumber;
        case SettingsField::CommentSpeed:
            return f.commentspeed;
        case SettingsField::SplitSpeed:
            return f.splitspeed;
        case SettingsField::AnimationSpeed:
            break;
    }
    return f.animatespeed;
}

}  // namespace

int& SettingsForm::Field(SettingsField field) { return FieldOf(*this, field); }
int SettingsForm::Field(SettingsField field) const { return FieldOf(*this, field); }

SettingsForm MakeSettingsForm(const DisplaySettings& s, const RunFlags& flags) {
    SettingsForm f;
    for (int i = 0; i < kColourFieldCount; ++i) f.colours[i] = s.*kColourMembers[i];
    f.commentspeed = s.commentspeed;
    f.splitspeed = s.splitspeed;
    f.animatespeed = s.animatespeed;
    f.font16 = s.font16;
    f.font32 = s.font32;
    f.mode = flags.mode;
    f.PortNumber = s.PortNumber;
    f.ListenAddress = s.ListenAddress;
    f.AllowFrom = s.AllowFrom;
    f.Start = s.Start;
    f.Jikoku = s.Jikoku;
    f.Clock = s.Clock;
    f.Comment = s.Comment;
    f.Split = s.Split;
    f.Animate = s.Animate;
    f.CommentSelect = s.CommentSelect;
    f.SplitSelect = s.SplitSelect;
    f.AnimateSelect = s.AnimateSelect;
    f.schedule = s.schedule;
    return f;
}

bool KeepOneChecked(int* boxes, int count, int clicked) {
    for (int i = 0; i < count; ++i)
        if (boxes[i] != 0) return false;
    boxes[clicked] = 1;
    return true;
}

ItemChecks ChecksFromSelection(const std::string& selection) {
    ItemChecks checks{};
    for (uint32_t index : BuildSelectedItems(selection).indexes) checks[index] = 1;
    return checks;
}

std::string SelectionFromChecks(const ItemChecks& checks) {
    std::string text;
    for (int c : checks) text += std::to_string(c);
    return text;
}

std::string ScheduleCaption(const LocalTime& now) {
    char numbers[3][8];
    std::snprintf(numbers[0], sizeof numbers[0], "%2d", now.hour);
    std::snprintf(numbers[1], sizeof numbers[1], "%2d", now.minute);
    std::snprintf(numbers[2], sizeof numbers[2], "%2d", now.second);
    return std::string("時刻　") + numbers[0] + "時" + numbers[1] + "分" + numbers[2] + "秒";
}

std::string ListenAddressMessage(std::string_view text) {
    if (text.empty() || ParseNetAddress(text)) return {};
    return "IPv4 または IPv6 のアドレスを入力してください (空欄はすべてのアドレス)。";
}

std::string AllowFromMessage(std::string_view text) {
    const AllowListParse parsed = ParseAllowList(text);
    if (parsed.list) return {};
    return "「" + parsed.badEntry +
           "」はアドレスでもネットワーク (192.168.1.0/24 など) でもありません。";
}

void ClearSchedule(std::array<ScheduleRow, kScheduleRows + 1>& schedule) {
    for (int i = 1; i <= kScheduleRows; ++i) schedule[i] = ScheduleRow{};
}

void ApplySettings(Board& b, const SettingsForm& f, const ReplaceListenerFn& replaceListener) {
    DisplaySettings& s = b.settings;
    ProfileStore& store = b.store;
    // One write of the settings file for the whole step.
    ProfileWriteBatch batch(store);

    s.font16 = f.font16;
    s.font32 = f.font32;
    b.fonts.Recreate(s);
    SaveFonts(store, s);

    for (const ColourUse& use : kColourApplyOrder) {
        uint8_t& stored = s.*kColourMembers[use.field];
        if (StoreInt(store, ColourValueName(use.field), stored, f.colours[use.field]))
            ApplyColour(b, use, stored);
    }

    StoreInt(store, "commentspeed", s.commentspeed, f.commentspeed);
    StoreInt(store, "splitspeed", s.splitspeed, f.splitspeed);
    StoreInt(store, "animatespeed", s.animatespeed, f.animatespeed);
    StoreInt(store, "Start", s.Start, f.Start);
    const bool opened = (f.PortNumber == s.PortNumber && f.ListenAddress == s.ListenAddress &&
                         f.AllowFrom == s.AllowFrom) ||
                        !replaceListener ||
                        replaceListener({f.PortNumber, f.ListenAddress, f.AllowFrom});
    StoreText(store, "AllowFrom", s.AllowFrom, f.AllowFrom);
    // A port or address that cannot be opened is not kept: the board goes on
    // where it listens.
    if (opened) {
        StoreText(store, "ListenAddress", s.ListenAddress, f.ListenAddress);
        StoreInt(store, "PortNumber", s.PortNumber, f.PortNumber);
    }
    StoreInt(store, "Jikoku", s.Jikoku, f.Jikoku);
    if (StoreInt(store, "Clock", s.Clock, f.Clock)) {
        BlankColumns(b.display, 0);
        b.host.RequestRepaint(true);
    }
    StoreInt(store, "Comment", s.Comment, f.Comment);
    StoreInt(store, "Split", s.Split, f.Split);
    StoreInt(store, "Animate", s.Animate, f.Animate);

    StoreSelection(store, "CommentSelect", s.CommentSelect, s.commentList, f.CommentSelect);
    StoreSelection(store, "SplitSelect", s.SplitSelect, s.splitList, f.SplitSelect);
    StoreSelection(store, "AnimateSelect", s.AnimateSelect, s.animateList, f.AnimateSelect);

    for (int i = 1; i <= kScheduleRows; ++i) {
        ScheduleRow& row = s.schedule[i];
        const ScheduleRow& edited = f.schedule[i];
        StoreInt(store, ScheduleValueName("ScheduleHour", i).c_str(), row.hour, edited.hour);
        StoreInt(store, ScheduleValueName("ScheduleMin", i).c_str(), row.minute, edited.minute);
        StoreText(store, ScheduleValueName("ScheduleComment", i), row.comments, edited.comments);
        StoreText(store, ScheduleValueName("ScheduleSplit", i), row.splits, edited.splits);
        StoreText(store, ScheduleValueName("ScheduleAnimate", i), row.animations,
                  edited.animations);
    }
}

}  // namespace glint
