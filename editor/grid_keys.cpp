// SPDX-License-Identifier: MIT
#include "grid_keys.h"

#include <QKeyEvent>
#include <algorithm>

#include "dot_grid.h"
#include "reelcraft_view.h"
#include "view_widgets.h"

namespace glint {

// Draws on the edit grid from the keyboard by filtering the grid's events. MoveCursor, Space and
// EndUse share the cell cursor_ and the flag using_, which is set while a dragging tool is held
// down. Space opens a history step and presses the tool, MoveCursor pulls it along, and EndUse
// releases it and commits the step. Losing the focus ends a use too, so that no step stays open.
GridKeys::GridKeys(CReelcraftView& view) : QObject(&view), view_(view) {
    view.Grid()->installEventFilter(this);
}

bool GridKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && using_) EndUse();
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrows on the keypad carry this modifier and should count like the others.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    int dx = 0, dy = 0;
    bool ours = false;
    if (mods == Qt::ControlModifier) {
        switch (key->key()) {
            case Qt::Key_Left:
                dx = -1;
                ours = true;
                break;
            case Qt::Key_Right:
                dx = 1;
                ours = true;
                break;
            case Qt::Key_Up:
                dy = -1;
                ours = true;
                break;
            case Qt::Key_Down:
                dy = 1;
                ours = true;
                break;
            default:
                break;
        }
    }
    const bool space =
        key->key() == Qt::Key_Space && (mods == Qt::NoModifier || mods == Qt::ShiftModifier);
    const bool escape = key->key() == Qt::Key_Escape && mods == Qt::NoModifier && using_;
    if (!ours && !space && !escape) return QObject::eventFilter(watched, event);
    // The key is the grid's, before any shortcut of the window takes it.
    event->accept();
    // Qt asks with ShortcutOverride before it sends KeyPress. Acting on both would move the cursor
    // twice for one key.
    if (event->type() == QEvent::KeyPress) {
        if (ours) MoveCursor(dx, dy);
        if (space) Space(mods == Qt::NoModifier);
        if (escape) EndUse();
    }
    return true;
}

// The first call places the cursor in the top left cell whatever dx and dy are. Later ones stop at
// the edges.
void GridKeys::MoveCursor(int dx, int dy) {
    GridCell c = cursor_.value_or(GridCell{0, 0});
    if (cursor_) {
        c.column = std::clamp(c.column + dx, 0, kAniColumns - 1);
        c.row = std::clamp(c.row + dy, 0, kAniRows - 1);
    }
    cursor_ = c;
    view_.Grid()->SetKeyCell(cursor_);
    // The status text is worked out from pixels, so the cell is turned into a point just inside
    // it.
    emit view_.StatusText(QString::fromStdString(
        GridStatusText(GridRect{}, c.column * kDotPitch + 1, c.row * kDotPitch + 1)));
    if (using_ && view_.Tools().Move(view_.State(), c)) {
        view_.Grid()->SetSelection(view_.Tools().selection);
        view_.Grid()->update();
        view_.ShowModified();
    }
}

void GridKeys::Space(bool lit) {
    if (!cursor_) return MoveCursor(0, 0);  // the first Space shows the cursor
    if (using_) return EndUse();
    EditorState& s = view_.State();
    ToolSession& tools = view_.Tools();
    if (tools.tool == DrawTool::Freehand) {
        // Freehand sets one dot as a complete edit, so using_ stays false and no second Space is
        // needed.
        view_.Edit([&] {
            s.previewOffset = 0;
            SetDot(ActiveScreen(s, s.current), *cursor_, lit);
            s.lastCell = *cursor_;
            s.modified = true;
        });
        return;
    }
    // The history step has to open before Press, which may already change the state.
    view_.History().Begin(s);
    using_ = tools.Press(s, *cursor_, lit);
    view_.Grid()->SetSelection(tools.selection);
    view_.Grid()->update();
    // The tool needs no dragging, so the step is committed at once, without a Release.
    if (!using_) EndUse();
}

void GridKeys::EndUse() {
    if (using_) view_.Tools().Release(view_.State());
    using_ = false;
    view_.History().Commit(view_.State());
    emit view_.HistoryChanged();
    view_.SyncControls();
    view_.Grid()->update();
}

}  // namespace glint
