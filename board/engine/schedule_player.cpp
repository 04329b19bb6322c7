// SPDX-License-Identifier: MIT
#include "schedule_player.h"

#include "clock_display.h"
#include "item_kinds.h"
#include "schedule_list.h"

namespace glint {
namespace {

// Picks a schedule row by the clock and plays its item lists. ScheduleTick records the row in
// CurrentRow and clears SchedulePlaying to end the old run; Step or CatchUp carries that out
// through Finish, and Start then reads the new row's lists. Within a run, Step alternates between
// loading an item and scrolling it, moving to the next type after each one.
inline constexpr int kTypes = 3;
inline constexpr uint32_t kAnimationBlankDivisor = 16;  // blank after the file's screens

// A row's three lists in playing order.
const KindInfo& RowKind(int type) {
    static const KindInfo* const kinds[kTypes] = {FindKind(Kind::Comment), FindKind(Kind::Split),
                                                  FindKind(Kind::Animation)};
    return *kinds[type];
}

}  // namespace

bool SchedulePlayer::Start() {
    if (running_) return false;
    Board& b = board_;
    const int row = b.scheduleMemory.CurrentRow;
    // Rows count from 1; any other number falls back to an empty row, and the run still begins.
    const bool valid = row >= 1 && row <= kScheduleRows;
    const ScheduleRow empty;
    const ScheduleRow& r = valid ? b.settings.schedule[row] : empty;
    lists_[0] = ParseItemList(r.comments);
    lists_[1] = ParseItemList(r.splits);
    lists_[2] = ParseItemList(r.animations);
    b.flags.SchedulePlaying = true;
    b.flags.ScheduleEmpty = lists_[0].empty() && lists_[1].empty() && lists_[2].empty();
    for (size_t& c : cursors_) c = 0;
    type_ = 0;
    phase_ = Phase::Load;
    steppedThisRound_ = false;
    running_ = true;
    return true;
}

void SchedulePlayer::LoadItem(int type, int item) {
    Board& b = board_;
    DisplayState& d = b.display;
    const KindInfo& kind = RowKind(type);
    kind.load(b, item);
    // Has to follow the load, since the blank's position derives from the loaded item's
    // TextLength: 320 / 16 gives 20.
    if (kind.kind == Kind::Animation) BlankColumns(d, d.TextLength / kAnimationBlankDivisor);
    kind.setColours(b);
    d.DisplayKind = kind.kind;
    d.ScrollPos = 0;
}

StepResult SchedulePlayer::Finish() {
    board_.ResetPanel();
    // Holds the clock back for one more tick, as ScheduleTick shows it only once this is set
    // again.
    board_.flags.ScheduleTicked = false;
    running_ = false;
    return std::nullopt;
}

StepResult SchedulePlayer::Step() {
    if (!running_) return std::nullopt;
    Board& b = board_;
    DisplayState& d = b.display;
    const DisplaySettings& s = b.settings;
    auto speed = [&s](int type) { return StepDelayMs(s.*RowKind(type).speed); };
    for (;;) {
        // Also after a load: its message boxes ran a nested loop.
        if (!b.flags.SchedulePlaying) return Finish();
        std::vector<int>& list = lists_[type_];
        if (phase_ == Phase::Load) {
            if (list.empty()) {
                type_ = (type_ + 1) % kTypes;
                // A whole round without a painted step returns a wait; otherwise three empty lists
                // would keep this loop spinning.
                if (type_ == 0 && !steppedThisRound_) return speed(0);  // nothing to play
                if (type_ == 0) steppedThisRound_ = false;
                continue;
            }
            LoadItem(type_, list[cursors_[type_]]);
            phase_ = Phase::Play;
            continue;
        }
        // An item whose end is 0 fails this at once and is passed over unpainted, without marking
        // the round.
        if (d.ScrollPos < RowKind(type_).end(d)) {
            b.Repaint();
            if (b.flags.ScheduleActive) d.ScrollPos += RowKind(type_).step;
            steppedThisRound_ = true;
            return speed(type_);
        }
        // The list is not empty here, as Play follows a load from it. With three items the cursor
        // runs 0, 1, 2, 0.
        cursors_[type_] = (cursors_[type_] + 1) % list.size();
        phase_ = Phase::Load;
        type_ = (type_ + 1) % kTypes;
        if (type_ == 0 && !steppedThisRound_) return speed(0);  // e.g. only missing animations
        if (type_ == 0) steppedThisRound_ = false;
    }
}

bool SchedulePlayer::SkipItem() {
    if (!running_ || phase_ != Phase::Play) return false;
    // Step's scroll test then fails, so its usual end-of-item path advances the cursor.
    board_.display.ScrollPos = RowKind(type_).end(board_.display);
    return true;
}

bool SchedulePlayer::CatchUp() {
    if (!running_ || board_.flags.SchedulePlaying || board_.flags.Closing) return false;
    // Comes first because Start refuses while running_ is set.
    Finish();
    return board_.scheduleMemory.CurrentRow != 0 && Start();
}

int SchedulePlayer::ItemOnShow() const {
    if (!running_ || phase_ != Phase::Play) return 0;
    return lists_[type_][cursors_[type_]];
}

bool ScheduleTick(Board& b, SchedulePlayer& player) {
    const LocalTime now = b.clock.Now();
    RunFlags& f = b.flags;
    ScheduleMemory& m = b.scheduleMemory;
    if ((!f.SchedulePlaying || f.ScheduleEmpty) && b.settings.Clock && f.ScheduleTicked &&
        !f.CloseRequested)
        ShowClock(b);
    f.ScheduleTicked = true;
    for (int i = 1; i <= kScheduleRows; ++i) {
        const ScheduleRow& row = b.settings.schedule[i];
        if (row.hour != now.hour || row.minute != now.minute) continue;
        // Later ticks of the same minute must not cut off the run this row has begun.
        if (m.CurrentRow != i && !m.Remembers(now.hour, now.minute)) {
            f.SchedulePlaying = false;  // the player of the old row ends at its next step
            m.CurrentRow = i;
        }
        m.Remember(now.hour, now.minute);
        // Rows after the first match see the remembered time: the lowest row wins.
        return !player.IsRunning() && player.Start();
    }
    return false;
}

}  // namespace glint
