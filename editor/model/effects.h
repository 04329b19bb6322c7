// SPDX-License-Identifier: MIT
// The six transition effects of the option buttons. Each writes the screens
// after the current one from the current screen (overwriting, never inserting)
// and grows the count, and marks the document modified. Frame t (1..count)
// is what screen cur + t becomes; EffectFrame computes it alone, for tests.
#pragma once

#include "ani_format.h"
#include "screen_buffers.h"

namespace glint {

enum class Effect {
    CurtainOpen,    // halves part to the sides, 24 frames
    CurtainClose,   // halves slide into the middle line, 24 frames
    SplitOpen,      // upper half up, lower half down, 16 frames
    SplitClose,     // halves slide into the middle row, 16 frames
    RotateUpper16,  // upper 16 x 16 squares turn in turn, 12 frames
    RotateLower16,  // lower 16 x 16 squares turn in turn, 12 frames
};

int EffectFrameCount(Effect effect);

// Frame t (1..EffectFrameCount) of the effect on source.
AniScreen EffectFrame(Effect effect, const AniScreen& source, int t);

// One quarter turn, counter-clockwise on the screen, of the 16 x 16 square of
// block `block` (0..2, columns 16 block..) in the upper (upper = true, rows
// 0..15) or lower half; the rest of the screen is unchanged.
void TurnSquare(AniScreen& screen, int block, bool upper);

// Writes the effect's frames after the current screen; false (with the limit
// message) when cur + frames > 800. `by` changes nothing: an effect behaves
// alike for the user and the macro player.
bool RunEffect(EditorState& s, EditorHost& host, Effect effect);
bool CurtainOpen(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool CurtainClose(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool SplitOpen(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool SplitClose(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool RotateUpper16(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool RotateLower16(EditorState& s, EditorHost& host, Started by = Started::ByUser);

}  // namespace glint
