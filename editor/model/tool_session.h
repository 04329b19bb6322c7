// SPDX-License-Identifier: MIT
// One use of a drawing tool on the current screen, from button press to
// release (or from key to key): the shape follows the pointer from the
// screen as it was at the press, so the screen always shows the finished
// shape and the use is one edit. The rectangular selection lives here too.
#pragma once

#include <optional>

#include "draw_tools.h"
#include "screen_buffers.h"

namespace glint {

class ToolSession {
public:
    DrawTool tool = DrawTool::Freehand;
    // The selection of the Select tool, on the current screen.
    std::optional<CellRect> selection;

    // A press on cell: left (lit) lights, right clears, as for freehand. True
    // when the session holds the pointer until Release. Freehand is not
    // handled here.
    bool Press(EditorState& s, GridCell cell, bool lit);
    // The pointer is over cell now; true when the grid must repaint.
    bool Move(EditorState& s, GridCell cell);
    // The use ends; true when it changed the screen or the selection.
    bool Release(EditorState& s);
    bool Active() const { return active_; }

    // The selection's dots moved, flipped or turned; each one edit of the
    // current screen (marks it modified). False without a selection.
    bool MoveSelectionBy(EditorState& s, int dx, int dy);
    bool FlipSelected(EditorState& s, bool horizontal);
    bool RotateSelected(EditorState& s, bool clockwise);
    // Forgets the selection (the dots stay where they are).
    void Deselect() { selection.reset(); }

private:
    enum class Mode { Shape, Selecting, MovingSelection };
    void Redraw(EditorState& s, GridCell cell);

    bool active_ = false;
    Mode mode_ = Mode::Shape;
    bool lit_ = true;
    GridCell anchor_;
    GridCell last_;
    CellRect moveFrom_;
    AniScreen before_{};  // the current screen at the press
};

}  // namespace glint
