// SPDX-License-Identifier: MIT
#include "tool_session.h"

namespace glint {

// Turns a press, its moves and the release into a shape, a fill or a selection edit on the current
// screen. Press keeps a copy of the screen in before_, and Redraw starts from that copy for each
// new pointer cell, so earlier stages of a drag leave no dots behind. A fill is finished within
// Press and never becomes active. The current screen must stay the same from Press to Release,
// because Redraw writes the copy to whichever screen is current.
bool ToolSession::Press(EditorState& s, GridCell cell, bool lit) {
    if (tool == DrawTool::Freehand) return false;
    s.previewOffset = 0;
    AniScreen& screen = ActiveScreen(s, s.current);
    lit_ = lit;
    anchor_ = last_ = cell;
    before_ = screen;
    if (tool == DrawTool::Fill) {
        if (FloodFill(screen, cell, lit) > 0) s.modified = true;
        return false;
    }
    active_ = true;
    if (tool == DrawTool::Select) {
        if (!lit) {
            // The right button lets the selection go.
            active_ = false;
            selection.reset();
            return false;
        }
        if (selection && selection->Contains(cell)) {
            mode_ = Mode::MovingSelection;
            // The rectangle as it was at the press; Redraw measures the whole drag from it, since
            // selection itself changes with each move.
            moveFrom_ = *selection;
        } else {
            mode_ = Mode::Selecting;
            selection = RectBetween(cell, cell);
        }
        return true;
    }
    mode_ = Mode::Shape;
    // Draws at once, so a press without any move still leaves a shape.
    Redraw(s, cell);
    return true;
}

void ToolSession::Redraw(EditorState& s, GridCell cell) {
    AniScreen& screen = ActiveScreen(s, s.current);
    screen = before_;
    switch (mode_) {
        case Mode::Selecting:
            selection = RectBetween(anchor_, cell);
            return;
        case Mode::MovingSelection:
            // The offset is the total from the anchor, to match the restored screen. Anchored at
            // column 10, a pointer going to 14 and back to 12 gives 4 and then 2, not -2.
            selection = MoveSelection(screen, moveFrom_, cell.column - anchor_.column,
                                      cell.row - anchor_.row);
            break;
        case Mode::Shape:
            switch (tool) {
                case DrawTool::Line:
                    DrawCells(screen, LineCells(anchor_, cell), lit_);
                    break;
                case DrawTool::Rectangle:
                case DrawTool::FilledRectangle:
                    DrawCells(screen,
                              RectangleCells(anchor_, cell, tool == DrawTool::FilledRectangle),
                              lit_);
                    break;
                case DrawTool::Ellipse:
                    DrawCells(screen, EllipseCells(anchor_, cell), lit_);
                    break;
                default:
                    break;
            }
            break;
    }
    if (screen != before_) s.modified = true;
}

bool ToolSession::Move(EditorState& s, GridCell cell) {
    // Several pointer events inside one cell cause a single redraw.
    if (!active_ || cell == last_) return false;
    last_ = cell;
    Redraw(s, cell);
    return true;
}

bool ToolSession::Release(EditorState& s) {
    if (!active_) return false;
    active_ = false;
    if (mode_ == Mode::Selecting && selection && selection->width * selection->height <= 1 &&
        anchor_ == last_) {
        // A plain click lets the selection go rather than selecting one dot.
        selection.reset();
    }
    // A selection use counts as a change even when no dot differs; a shape counts only if the
    // screen ended up different from the press.
    return ActiveScreen(s, s.current) != before_ || mode_ != Mode::Shape;
}

// Works on the screen directly and leaves before_ alone, so it belongs between uses: during a held
// press the next Redraw would bring the old dots back.
bool ToolSession::MoveSelectionBy(EditorState& s, int dx, int dy) {
    if (!selection || selection->Empty()) return false;
    s.previewOffset = 0;
    const CellRect moved = MoveSelection(ActiveScreen(s, s.current), *selection, dx, dy);
    // An empty result becomes no selection, so later calls stop at the check above.
    selection = moved.Empty() ? std::nullopt : std::optional(moved);
    s.modified = true;
    return true;
}

bool ToolSession::FlipSelected(EditorState& s, bool horizontal) {
    if (!selection || selection->Empty()) return false;
    s.previewOffset = 0;
    FlipSelection(ActiveScreen(s, s.current), *selection, horizontal);
    s.modified = true;
    return true;
}

bool ToolSession::RotateSelected(EditorState& s, bool clockwise) {
    if (!selection || selection->Empty()) return false;
    s.previewOffset = 0;
    const CellRect turned = RotateSelection(ActiveScreen(s, s.current), *selection, clockwise);
    selection = turned.Empty() ? std::nullopt : std::optional(turned);
    s.modified = true;
    return true;
}

}  // namespace glint
