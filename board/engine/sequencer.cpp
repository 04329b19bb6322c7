// SPDX-License-Identifier: MIT
#include "sequencer.h"

#include "item_kinds.h"

namespace glint {
namespace {

inline constexpr uint32_t kBannerBlankUnit = 12;  // second half of the blank banner

bool TypeOn(const DisplaySettings& s, Kind kind) {
    const KindInfo* info = FindKind(kind);
    return !info || !info->typeOn || s.*info->typeOn != 0;  // the banner is always shown
}

const SelectedItems* ListOf(const DisplaySettings& s, Kind kind) {
    const KindInfo* info = FindKind(kind);
    return info && info->selection ? &(s.*info->selection) : nullptr;
}

int SpeedOf(const DisplaySettings& s, Kind kind) {
    const KindInfo* info = FindKind(kind);
    return StepDelayMs(info ? s.*info->speed : s.commentspeed);
}

// Where the item on show has passed; 0 for a type with nothing selected, so
// it stands for one step and the cycle moves on.
uint32_t EndOf(const Board& b, const KindInfo& info) {
    const SelectedItems* list = ListOf(b.settings, info.kind);
    if (list && list->Count() == 0) return 0;
    return info.end(b.display);
}

// The kind after an item of this kind ends: the next type that is on.
Kind NextKind(const DisplaySettings& s, Kind kind) {
    if (kind == Kind::Comment && s.Split) return Kind::Split;
    if ((kind == Kind::Comment || kind == Kind::Split) && s.Animate) return Kind::Animation;
    if (kind != Kind::TimeBanner && s.Jikoku) return Kind::TimeBanner;
    return Kind::Comment;
}

// The kind a type that is off hands over to (loading its item, unshown).
Kind PassOverKind(const DisplaySettings& s, Kind kind) {
    if (kind == Kind::Comment) return Kind::Split;
    if (kind == Kind::Split) return Kind::Animation;
    return s.Jikoku ? Kind::TimeBanner : Kind::Comment;
}

// Item number (1..10) under the cursor of a kind, the cursor wrapped to 0 when
// the selection shrank below it; 0 when nothing is selected.
int CurrentItem(Board& b, const KindInfo& info) {
    const SelectedItems* list = ListOf(b.settings, info.kind);
    if (!list || list->Count() == 0) return 0;
    uint8_t& cursor = b.cursors.*info.cursor;
    if (cursor >= list->Count()) cursor = 0;
    return static_cast<int>(list->indexes[cursor]) + 1;
}

void ReloadCurrentItem(Board& b) {
    const KindInfo* info = FindKind(b.display.DisplayKind);
    if (!info || !info->reloadsAfterPause) return;
    if (!TypeOn(b.settings, info->kind)) return;  // its file is not read while the type is off
    if (int item = CurrentItem(b, *info)) info->load(b, item);
}

StepResult EndRun(Board& b) {
    if (!b.flags.Closing) {
        b.host.OpenSettings();
        // The dialog ran a nested loop: the window may be closing by now.
        if (!b.flags.Closing) ReloadCurrentItem(b);
    }
    b.Repaint();
    return std::nullopt;
}

}  // namespace

void LoadNextItem(Board& b) {
    const KindInfo* info = FindKind(b.display.DisplayKind);
    if (!info) return;
    if (info->selection) {
        uint8_t& cursor = b.cursors.*info->cursor;
        cursor = static_cast<uint8_t>(cursor + 1);  // 255 + 1 = 0
        const int item = CurrentItem(b, *info);
        // A type that is off keeps its place in the list but reads no file: its
        // item is never shown, and a missing file must not stop the panel.
        if (item == 0 || !TypeOn(b.settings, info->kind)) return;
        info->load(b, item);
    } else {
        info->load(b, 0);
    }
    info->setColours(b);
}

StepResult RunSequencer(Board& b) {
    DisplayState& d = b.display;
    const DisplaySettings& s = b.settings;
    bool passedOver = false;
    for (;;) {
        if (b.flags.Paused || b.flags.Closing) return EndRun(b);
        const Kind kind = d.DisplayKind;
        const KindInfo* info = FindKind(kind);
        // Nothing to show (an edited store, or a kind the cycle never sets):
        // wait a step instead of spinning.
        const bool nothingOn = !s.Comment && !s.Split && !s.Animate && !s.Jikoku;
        if (!info || (nothingOn && kind != Kind::TimeBanner)) return SpeedOf(s, Kind::Comment);
        if (!TypeOn(s, kind)) {
            d.ScrollPos = 0;
            d.DisplayKind = PassOverKind(s, kind);
            LoadNextItem(b);
            passedOver = true;
            continue;
        }
        if (passedOver) {
            // The item handed over stands at its first position for a step of
            // its own, as an item that follows the end of another does;
            // otherwise a one-screen animation would never be seen.
            b.Repaint();
            return SpeedOf(s, kind);
        }
        d.ScrollPos += info->step;
        if (d.ScrollPos >= EndOf(b, *info)) {
            d.ScrollPos = 0;
            d.DisplayKind = NextKind(s, kind);
            LoadNextItem(b);
        }
        b.Repaint();
        return SpeedOf(s, kind);
    }
}

bool SkipToNextItem(Board& b) {
    DisplayState& d = b.display;
    if (!FindKind(d.DisplayKind)) return false;
    d.ScrollPos = 0;
    d.DisplayKind = NextKind(b.settings, d.DisplayKind);
    LoadNextItem(b);
    b.Repaint();
    return true;
}

bool PlayItem(Board& b, Kind kind, int item) {
    const KindInfo* info = FindKind(kind);
    if (!info || !info->selection || item < 1 || item > kItemCount) return false;
    if (!TypeOn(b.settings, kind)) return false;
    const SelectedItems& list = b.settings.*info->selection;
    for (uint8_t i = 0; i < list.Count(); ++i)
        if (int(list.indexes[i]) + 1 == item) b.cursors.*info->cursor = i;
    DisplayState& d = b.display;
    info->load(b, item);
    info->setColours(b);
    d.DisplayKind = kind;
    d.ScrollPos = 0;
    b.Repaint();
    return true;
}

bool SequencerMachine::Start() {
    if (running_) return false;
    running_ = true;
    return true;
}

StepResult SequencerMachine::Step() {
    if (!running_) return std::nullopt;
    StepResult r = RunSequencer(board_);
    if (!r) running_ = false;
    return r;
}

bool ResumeSequencer(Board& b, SequencerMachine& machine) {
    DisplayState& d = b.display;
    if (d.DisplayKind == Kind::Clock) {
        const DisplaySettings& s = b.settings;
        d.DisplayKind = Kind::TimeBanner;
        b.cursors.comment = static_cast<uint8_t>(s.commentList.Count() - 1);
        b.cursors.split = static_cast<uint8_t>(s.splitList.Count() - 1);
        b.cursors.animation = static_cast<uint8_t>(s.animateList.Count() - 1);
        d.TextLength = 0;
        BlankColumns(d, 0);
        BlankColumns(d, kBannerBlankUnit);
    }
    b.flags.Paused = false;
    return machine.Start();
}

}  // namespace glint
