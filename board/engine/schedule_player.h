// SPDX-License-Identifier: MIT
// Schedule mode: a once-a-second check of the clock against the ten schedule
// rows, and the player that plays the matching row's items over and over
// (one comment, one split item, one animation, in turn) until another row
// takes over. The player is a paced step machine like the sequencer.
#pragma once

#include <vector>

#include "board.h"
#include "sequencer.h"

namespace glint {

// The schedule player's "thread": running or not, and where it is in its row.
class SchedulePlayer {
public:
    explicit SchedulePlayer(Board& board) : board_(board) {}

    bool IsRunning() const { return running_; }

    // Begins a run unless one exists: reads the three item lists of CurrentRow
    // (row 0 has none), sets SchedulePlaying and ScheduleEmpty (all three
    // empty). True when a run began (step it at once).
    bool Start();

    // One step of RunSchedulePlayer: loads the next item when the one on show
    // has passed, asks for a repaint, advances ScrollPos while ScheduleActive
    // is set and returns the speed of the kind on show. Once SchedulePlaying is
    // clear the run ends (nullopt) with ResetPanel and ScheduleTicked cleared.
    // A row with nothing to play waits commentspeed per step.
    StepResult Step();

    // Drops the run without a last step (closing).
    void Stop() { running_ = false; }

    // "Next": the item on show has passed; the next step brings the row's
    // next item. False when no item plays.
    bool SkipItem();

    // The panel is back after a notification, a pause or the display off,
    // during which the player took no step. A row that fell due meanwhile
    // cleared SchedulePlaying: that run ends now (as its next step would)
    // and the new row's run begins, since its minute may be over by the
    // next tick. True when a run began (step it at once).
    bool CatchUp();

    // The item number on show (0 when none plays) and its kind.
    int ItemOnShow() const;

    const std::vector<int>& Comments() const { return lists_[0]; }
    const std::vector<int>& Splits() const { return lists_[1]; }
    const std::vector<int>& Animations() const { return lists_[2]; }

private:
    enum class Phase { Load, Play };

    StepResult Finish();
    void LoadItem(int type, int item);

    Board& board_;
    bool running_ = false;
    std::vector<int> lists_[3];  // comment, split, animation item numbers
    size_t cursors_[3] = {0, 0, 0};
    int type_ = 0;  // 0 comment, 1 split, 2 animation
    Phase phase_ = Phase::Load;
    bool steppedThisRound_ = false;
};

// Timer 1 in schedule mode: shows the clock while nothing plays (Clock on,
// from the second tick on, not while the quit question is pending), then
// makes the lowest matching row of this minute CurrentRow, stopping the
// player of another row, and starts a player if none runs. True when a player
// run began: the caller then steps it at once.
bool ScheduleTick(Board& board, SchedulePlayer& player);

}  // namespace glint
