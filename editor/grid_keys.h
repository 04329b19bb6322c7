// SPDX-License-Identifier: MIT
// Drawing without a mouse, with the grid focused: Ctrl+arrows move a cell
// cursor over the grid, Space is the left button there and Shift+Space the
// right one. With a tool that drags (line, rectangles, ellipse, selection) the
// first Space starts at the cursor, the cursor then pulls the shape along, and
// the second Space (or Esc) ends it: one step of undo, as with the mouse.
#pragma once

#include <QObject>
#include <optional>

#include "screen_buffers.h"

namespace glint {

class CReelcraftView;

class GridKeys : public QObject {
    Q_OBJECT
public:
    // Installs itself on the view's grid.
    explicit GridKeys(CReelcraftView& view);
    std::optional<GridCell> Cursor() const { return cursor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveCursor(int dx, int dy);
    void Space(bool lit);
    void EndUse();

    CReelcraftView& view_;
    std::optional<GridCell> cursor_;
    bool using_ = false;  // a tool use begun by Space, waiting for the next
};

}  // namespace glint
