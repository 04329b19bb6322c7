// SPDX-License-Identifier: MIT
// Widgets of the edit view that Qt lacks: the dot grid and the picture buttons.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

#include "draw_tools.h"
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

    // Pixels from one dot to the next (6 by default). The mouse events keep
    // their meaning: their positions reach the view as at a 6-pixel pitch.
    void SetPitch(int pitch);
    int Pitch() const { return pitch_; }
    // Onion skin: the screens up to depth before and after the one on show,
    // faintly under its dark dots (0: none). Only this grid shows them.
    void SetOnionDepth(int depth);
    int OnionDepth() const { return onion_; }
    // The selection to outline, if any.
    void SetSelection(std::optional<CellRect> selection);
    // The keyboard's cell cursor, if shown.
    void SetKeyCell(std::optional<GridCell> cell);

signals:
    void MousePressed(QMouseEvent* event);
    void MouseMoved(QMouseEvent* event);
    void MouseReleased(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override {
        Forward(event, &DotGridWidget::MousePressed);
    }
    void mouseMoveEvent(QMouseEvent* event) override { Forward(event, &DotGridWidget::MouseMoved); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        Forward(event, &DotGridWidget::MouseReleased);
    }

private:
    void Forward(QMouseEvent* event, void (DotGridWidget::*signal)(QMouseEvent*));

    const EditorState& state_;
    QPixmap lit_;
    QPixmap dark_;
    int pitch_ = 6;
    int onion_ = 0;
    std::optional<CellRect> selection_;
    std::optional<GridCell> keyCell_;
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
