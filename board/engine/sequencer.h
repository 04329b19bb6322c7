// SPDX-License-Identifier: MIT
// The normal-mode cycle: one comment, one split item, one animation, the time
// banner, then the next comment, each type walking its own selected items.
// A paced step machine: each call does one step and says how long to wait
// before the next, so the program's timer (or a test) drives it without threads.
#pragma once

#include <optional>

#include "board.h"

namespace glint {

// Milliseconds before the next step, or nullopt when the machine has finished.
using StepResult = std::optional<int>;

// Advances the cursor of the current DisplayKind (byte arithmetic, wrapping to 0
// at its list's count) and loads that item with its colours: 0 comment,
// 1 split, 2 animation, 3 the time banner (in the comment colours); other
// kinds load nothing. A type that is off, or whose selection is empty, only
// moves its cursor: no file is read and no message shown.
void LoadNextItem(Board& board);

// One step of the cycle. Ends (nullopt) when Paused or Closing is set; a pause
// then opens the settings through the host and reloads the item on show
// (comment or split, while its type is on) without moving any cursor,
// ScrollPos and colours kept. Otherwise: advances ScrollPos, loads the next
// kind's item at the end of an item, asks for a repaint and returns the speed
// of the kind being shown. Types that are off are passed over within the step;
// the item they hand over is painted at its first position and the step waits
// that kind's speed, so it advances from the next step on. Types whose
// selection is empty show for one step; with no type on at all the step only
// waits commentspeed.
StepResult RunSequencer(Board& board);

// "Next": the item on show ends now and the cycle's next item comes on at its
// first position, as at the end of an item. False while no item of the cycle
// shows (the clock).
bool SkipToNextItem(Board& board);

// "Play": item (1..10) of kind (comment, split or animation) now, at its first
// position with its colours; when it is in the kind's selection the kind's
// cursor moves to it, so the cycle goes on from there. False for another
// kind, an item out of range or a type that is off (the cycle would pass it over).
bool PlayItem(Board& board, Kind kind, int item);

// The sequencer's "thread": running or not. Start only while none runs.
class SequencerMachine {
public:
    explicit SequencerMachine(Board& board) : board_(board) {}

    bool IsRunning() const { return running_; }
    // Begins a run unless one exists; true when it began (step it at once).
    bool Start();
    // RunSequencer while running; the run is over once this returns nullopt.
    StepResult Step();
    // Drops the run without a last step (closing).
    void Stop() { running_ = false; }

private:
    Board& board_;
    bool running_ = false;
};

// The engine's part of a resume click: from the clock (DisplayKind 5) the cycle
// restarts with a blank banner (kind 3, TextLength 0, columns 0..95 cleared)
// and every cursor set so its next advance gives the first selected item; then
// Paused is cleared and the machine started if none runs. True when a run
// began. Hiding the mouse cursor is the window's job.
bool ResumeSequencer(Board& board, SequencerMachine& machine);

}  // namespace glint
