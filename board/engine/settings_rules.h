// SPDX-License-Identifier: MIT
// The settings dialog's rules that need no window: its working copy of the
// settings, the integer fields' ranges and messages in checking order, the
// "one box stays checked" rule, selection strings <-> check states, the time
// schedule's caption, and the apply step that stores what changed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board.h"
#include "clock.h"
#include "display_settings.h"
#include "int_field.h"

namespace glint {

// Texts the dialogs show (UTF-8).
inline constexpr char kChooseOneMessage[] = "どれか一つは選んでください。";
inline constexpr char kShowCaption[] = "表示";    // the three "表示" boxes
inline constexpr char kSelectCaption[] = "選択";  // the item selection dialog
inline constexpr char kClearQuestion[] = "クリアしますか？";
inline constexpr char kClearCaption[] = "確認";

inline constexpr IntRange kFileNumberRange{1, kItemCount};
inline constexpr IntRange kPortRange{0, 65535};
inline constexpr IntRange kSpeedRange{10, 1000};
inline constexpr IntRange kHourRange{0, 23};
inline constexpr IntRange kMinuteRange{0, 59};

// The settings dialog's integer fields, in the order they are checked.
enum class SettingsField : int {
    CommentFile,
    HeadlineFile,
    SplitFile,
    AnimationFile,
    Port,
    CommentSpeed,
    SplitSpeed,
    AnimationSpeed,
};
inline constexpr std::array<SettingsField, 8> kSettingsFieldOrder = {
    SettingsField::CommentFile,   SettingsField::HeadlineFile,   SettingsField::SplitFile,
    SettingsField::AnimationFile, SettingsField::Port,           SettingsField::CommentSpeed,
    SettingsField::SplitSpeed,    SettingsField::AnimationSpeed,
};
IntRange RangeOf(SettingsField field);

// Indexes of the eleven colours, in the order of the record.
enum ColourField : int {
    kCommentLit,
    kCommentUnlit,
    kCommentBackground,
    kSplitUpperLit,
    kSplitUpperUnlit,
    kSplitLowerLit,
    kSplitLowerUnlit,
    kSplitBackground,
    kAnimationLit,
    kAnimationUnlit,
    kAnimationBackground,
    kColourFieldCount,
};
// The stored value name of a colour ("commentcolor_e" ...).
const char* ColourValueName(int field);

using ItemChecks = std::array<int, kItemCount>;

// The settings dialog's working copy; nothing reaches the board before OK.
struct SettingsForm {
    int Start = 1, Jikoku = 0;
    // Editor file numbers: not settings, 1 each time the dialog opens.
    int commentFile = 1, headlineFile = 1, splitFile = 1, animationFile = 1;
    int Clock = 0, Comment = 1, Split = 1, Animate = 1;
    int PortNumber = 0;
    std::string ListenAddress, AllowFrom;  // server mode
    int commentspeed = 50, splitspeed = 50, animatespeed = 50;
    std::array<int, kColourFieldCount> colours{};
    LogFont font16, font32;
    RunMode mode = RunMode::Normal;
    std::array<ScheduleRow, kScheduleRows + 1> schedule;  // rows 1..10
    std::string CommentSelect, SplitSelect, AnimateSelect;

    int& Field(SettingsField field);
    int Field(SettingsField field) const;
};

SettingsForm MakeSettingsForm(const DisplaySettings& settings, const RunFlags& flags);

// After a click on boxes[clicked]: when no box is left checked, the clicked
// one is checked again and the result is true (the caller warns).
bool KeepOneChecked(int* boxes, int count, int clicked);

// Check states from a selection string (a position selects as in the
// selected-item list), and the string the states make ("%d" of each).
ItemChecks ChecksFromSelection(const std::string& selection);
std::string SelectionFromChecks(const ItemChecks& checks);

// Schedule dialog captions: until the first tick, then the running clock
// ("時刻　" hh "時" mm "分" ss "秒", each number right-aligned in two places).
inline constexpr char kScheduleFirstCaption[] = "時刻          ";
std::string ScheduleCaption(const LocalTime& now);
// Every row 00:00 with three empty texts.
void ClearSchedule(std::array<ScheduleRow, kScheduleRows + 1>& schedule);

// The apply step after OK. Fonts are stored always; every other value is
// written (to "Data") and stored only when it differs, in the fixed order:
// colours (applied to the strips at once when their kind is on show),
// speeds, Start, AllowFrom, ListenAddress and PortNumber (when any of the
// three changed, replaceListener first: when it returns false the old port
// and address stay, stored and in use), Jikoku, Clock (then
// the panel is blanked), Comment/Split/Animate, the selection strings (their
// lists rebuilt), the schedule rows. All writes reach the store as one batch.
// What a listener is opened with.
struct ListenerSettings {
    int port = 0;
    std::string listenAddress;  // empty: all addresses
    std::string allowFrom;      // empty: everyone
};
// False when the new listener could not be opened: the old one goes on, and
// its port and address stay stored.
using ReplaceListenerFn = std::function<bool(const ListenerSettings&)>;

void ApplySettings(Board& board, const SettingsForm& form,
                   const ReplaceListenerFn& replaceListener);

// A settings file read again (SIGHUP): its values as the dialog's OK would
// hand them to ApplySettings, except that a value the dialog would refuse
// (a port or speed out of range, a bad address or allowed list) keeps the
// value in use, and is named in `refused` ("PortNumber=70000"). The editor
// file numbers and the run mode stay as they are.
SettingsForm ReloadedSettingsForm(const Board& board, const DisplaySettings& fresh,
                                  std::vector<std::string>& refused);

// The checks of the two address fields: empty when the text is good, else the
// message to show (the list's names its first bad entry).
std::string ListenAddressMessage(std::string_view text);
std::string AllowFromMessage(std::string_view text);

}  // namespace glint
