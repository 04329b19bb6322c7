// SPDX-License-Identifier: MIT
// The filmstrip: a row of thumbnails of the active buffer's screens, the
// current one selected. A click goes to a screen, Shift+click or Shift+arrow
// selects a range, dragging moves the selected range (one move, told when the
// button is let go). The arrows move between screens with the keyboard.
#pragma once

#include <QListWidget>
#include <vector>

#include "screen_ranges.h"

namespace glint {

inline constexpr int kThumbScale = 2;  // pixels a dot in a thumbnail

class Filmstrip : public QListWidget {
    Q_OBJECT
public:
    explicit Filmstrip(const EditorState& state, QWidget* parent = nullptr);

    // Follows the state: one item a screen, the current one current.
    void Sync();
    // The selected screens, first to last (the current one when none else).
    ScreenRange Range() const;
    // Selects first..last, the current screen staying current.
    void SelectRange(ScreenRange r);
    // The gap a drop at a point in the viewport means: 0 before screen 1 ..
    // count after the last.
    int GapAt(QPoint viewportPos) const;

signals:
    void ScreenChosen(int screen);
    // A drag dropped range in gap (0..count, as GapAt).
    void DropRequested(ScreenRange range, int gap);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const EditorState& state_;
    std::vector<AniScreen> shown_;  // the screens the thumbnails show
    bool syncing_ = false;
    QPoint pressAt_;
    bool pressed_ = false;
    bool dragging_ = false;
    int dropGap_ = -1;
};

}  // namespace glint
