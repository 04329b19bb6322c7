// SPDX-License-Identifier: MIT
// Operations on a range of screens of the active buffer, as the filmstrip
// selects them: first..last, 1-based and inclusive. Each marks the document
// modified and leaves the count, the shown count, the remembered current and
// the navigation range in step; a refused one changes nothing.
#pragma once

#include "screen_buffers.h"

namespace glint {

struct ScreenRange {
    int first = 1;
    int last = 1;
    int Size() const { return last - first + 1; }
};

// A copy of the range goes right after it; the copy's first screen becomes
// current. Over 800 screens: the limit message, nothing changed.
bool DuplicateRange(EditorState& s, EditorHost& host, ScreenRange r);
// The range leaves the animation (at least one screen stays: a range of all
// of them keeps the first, blanked); the screen after it, or the new last,
// becomes current.
bool DeleteRange(EditorState& s, EditorHost& host, ScreenRange r);
// The range in reverse order; the current screen stays.
bool ReverseRange(EditorState& s, EditorHost& host, ScreenRange r);
// The range moves so that its first screen is at position `to` (1-based, in
// the animation as it is after the move: 1..count - size + 1); the moved
// first screen becomes current. Returns false when it stays where it is.
bool MoveRange(EditorState& s, EditorHost& host, ScreenRange r, int to);

}  // namespace glint
