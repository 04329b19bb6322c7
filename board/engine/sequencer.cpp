// SPDX-License-Identifier: MIT
#include "sequencer.h"

#include "animation_display.h"
#include "clock_display.h"
#include "comment_display.h"
#include "item_files.h"
#include "render_text.h"
#include "split_display.h"

namespace glint {
namespace {

inline constexpr uint32_t kBannerBlankUnit = 12;  // second half of the blank banner

bool TypeOn(const DisplaySettings& s, int kind) {
    switch (kind) {
        case kKindComment:
            return s.Comment != 0;
        case kKindSplit:
            return s.Split != 0;
        case kKindAnimation:
            return s.Animate != 0;
        default:
            return true;  // the banner is always shown
    }
}

const SelectedItems* ListOf(const DisplaySettings& s, int kind) {
    switch (kind) {
        case kKindComment:
            return &s.commentList;
        case kKindSplit:
            return &s.splitList;
        case kKindAnimation:
            return &s.animateList;
        default:
            return nullptr;
    }
}

uint8_t* CursorOf(SequencerCursors& c, int kind) {
    switch (kind) {
        case kKindComment:
            return &c.comment;
        case kKindSplit:
            return &c.split;
        case kKindAnimation:
            return &c.animation;
        default:
            return nullptr;
    }
}

int SpeedOf(const DisplaySettings& s, int kind) {
    switch (kind) {
        case kKindSplit:
            return StepDelayMs(s.splitspeed);
        case kKindAnimation:
            return StepDelayMs(s.animatespeed);
        default:
            return StepDelayMs(s.commentspeed);
    }
}

uint32_t StepOf(int kind) {
    switch (kind) {
        case kKindSplit:
            return kSplitStep;
        case kKindAnimation:
            return kAnimationWordsPerScreen;
        default:
            return kCommentStep;
    }
}

// Where the item on show has passed; 0 for a type with nothing selected, so
// it stands for one step and the cycle moves on.
uint32_t EndOf(const Board& b, int kind) {
    const SelectedItems* list = ListOf(b.settings, kind);
    if (list && list->Count() == 0) return 0;
    switch (kind) {
        case kKindSplit:
            return SplitScrollEnd(b.display);
        case kKindAnimation:
            return AnimationEnd(b.display.TextLength);
        default:
            return CommentScrollEnd(b.display);
    }
}

// The kind after an item of this kind ends: the next type that is on.
int NextKind(const DisplaySettings& s, int kind) {
    if (kind == kKindComment && s.Split) return kKindSplit;
    if (kind <= kKindSplit && s.Animate) return kKindAnimation;
    if (kind <= kKindAnimation && s.Jikoku) return kKindTimeBanner;
    return kKindComment;
}

// The kind a type that is off hands over to (loading its item, unshown).
int PassOverKind(const DisplaySettings& s, int kind) {
    if (kind == kKindComment) return kKindSplit;
    if (kind == kKindSplit) return kKindAnimation;
    return s.Jikoku ? kKindTimeBanner : kKindComment;
}

// Item number (1..10) under the cursor of a kind, the cursor wrapped to 0 when
// the selection shrank below it; 0 when nothing is selected.
int CurrentItem(Board& b, int kind) {
    const SelectedItems* list = ListOf(b.settings, kind);
    uint8_t* cursor = CursorOf(b.cursors, kind);
    if (!list || list->Count() == 0) return 0;
    if (*cursor >= list->Count()) *cursor = 0;
    return static_cast<int>(list->indexes[*cursor]) + 1;
}

void ReloadCurrentItem(Board& b) {
    const int kind = b.display.DisplayKind;
    if (!TypeOn(b.settings, kind)) return;  // its file is not read while the type is off
    if (kind == kKindComment) {
        if (int item = CurrentItem(b, kind)) LoadCommentText(b, item);
    } else if (kind == kKindSplit) {
        if (int item = CurrentItem(b, kind)) LoadSplitText(b, item);
    }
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
    const DisplaySettings& s = b.settings;
    const int kind = b.display.DisplayKind;
    if (kind == kKindTimeBanner) {
        BuildTimeBanner(b);
        RenderText32(b);
        b.SetCommentColours();
        return;
    }
    const SelectedItems* list = ListOf(s, kind);
    uint8_t* cursor = CursorOf(b.cursors, kind);
    if (!list) return;
    *cursor = static_cast<uint8_t>(*cursor + 1);  // 255 + 1 = 0
    const int item = CurrentItem(b, kind);
    // A type that is off keeps its place in the list but reads no file: its
    // item is never shown, and a missing file must not stop the panel.
    if (item == 0 || !TypeOn(s, kind)) return;
    switch (kind) {
        case kKindComment:
            LoadCommentText(b, item);
            b.SetCommentColours();
            break;
        case kKindSplit:
            LoadSplitText(b, item);
            SetSplitColours(b);
            break;
        case kKindAnimation:
            LoadAnimationFile(b, AnimationFileName(item));
            SetAnimationColours(b);
            break;
    }
}

StepResult RunSequencer(Board& b) {
    DisplayState& d = b.display;
    const DisplaySettings& s = b.settings;
    bool passedOver = false;
    for (;;) {
        if (b.flags.Paused || b.flags.Closing) return EndRun(b);
        const int kind = d.DisplayKind;
        const bool cycleKind = kind == kKindComment || kind == kKindSplit ||
                               kind == kKindAnimation || kind == kKindTimeBanner;
        // Nothing to show (an edited store, or a kind the cycle never sets):
        // wait a step instead of spinning.
        const bool nothingOn = !s.Comment && !s.Split && !s.Animate && !s.Jikoku;
        if (!cycleKind || (nothingOn && kind != kKindTimeBanner)) return SpeedOf(s, kKindComment);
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
        d.ScrollPos += StepOf(kind);
        if (d.ScrollPos >= EndOf(b, kind)) {
            d.ScrollPos = 0;
            d.DisplayKind = NextKind(s, kind);
            LoadNextItem(b);
        }
        b.Repaint();
        return SpeedOf(s, kind);
    }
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
    if (d.DisplayKind == kKindClock) {
        const DisplaySettings& s = b.settings;
        d.DisplayKind = kKindTimeBanner;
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
