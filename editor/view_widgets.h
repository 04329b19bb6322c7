// SPDX-License-Identifier: MIT
// Widgets of the edit view that Qt lacks: the dot grid and the picture buttons.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "screen_buffers.h"

namespace glint {

// Paints a screen as 48 x 32 dot images at a 6-pixel pitch and hands its
// mouse events to the view in its own coordinates (the grid's corner is 0, 0).
class DotGridWidget : public QWidget {
    Q_OBJECT
public:
    DotGridWidget(const EditorState& state, QWidget* parent);

    // Repaints one cell at once (a click), instead of the whole grid.
    void RepaintCell(GridCell cell);

signals:
    void MousePressed(QMouseEvent* event);
    void MouseMoved(QMouseEvent* event);
    void MouseReleased(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override { emit MousePressed(event); }
    void mouseMoveEvent(QMouseEvent* event) override { emit MouseMoved(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { emit MouseReleased(event); }

private:
    const EditorState& state_;
    QPixmap lit_;
    QPixmap dark_;
};

// An owner-drawn button: one picture up, another while pressed.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(QPixmap up, QPixmap pressed, QWidget* parent);
    QSize sizeHint() const override { return up_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap up_;
    QPixmap pressed_;
};

}  // namespace glint
