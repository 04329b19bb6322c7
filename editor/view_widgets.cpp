// SPDX-License-Identifier: MIT
#include "view_widgets.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "dot_grid.h"
#include "editor_art.h"

namespace glint {

// Draws the displayed screen as a grid of dot images, with onion skin, selection and keyboard cell
// on top, and passes mouse events on as signals. The setters only store a value and ask for a
// repaint; paintEvent works everything out again from them and from the editor state. Zooming
// changes pitch_, but listeners still get positions in the unzoomed grid's pixels. A small picture
// button with two faces is here too.
DotGridWidget::DotGridWidget(const EditorState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    const QPixmap images = DotImages();
    lit_ = images.copy(0, 0, kDotImageSize, kDotImageSize);
    dark_ = images.copy(kDotImageSize, 0, kDotImageSize, kDotImageSize);
    setFixedSize(kGridWidth, kGridHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("ドット"));
}

void DotGridWidget::RepaintCell(GridCell cell) {
    // Neighbouring cells share a one-pixel border, hence the + 1: at pitch 6, column 2 covers x 12
    // to 18 and column 3 starts at 18. Unlike update, repaint draws before it returns.
    repaint(cell.column * pitch_, cell.row * pitch_, pitch_ + 1, pitch_ + 1);
}

void DotGridWidget::SetPitch(int pitch) {
    if (pitch == pitch_) return;
    pitch_ = pitch;
    lit_ = ScaledDotImage(kLitDotColour, pitch);
    dark_ = ScaledDotImage(kDarkDotColour, pitch);
    setFixedSize(kAniColumns * pitch + 1, kAniRows * pitch + 2);
    update();
}

void DotGridWidget::SetOnionDepth(int depth) {
    onion_ = depth;
    update();
}

void DotGridWidget::SetSelection(std::optional<CellRect> selection) {
    if (selection == selection_) return;
    selection_ = selection;
    update();
}

void DotGridWidget::SetKeyCell(std::optional<GridCell> cell) {
    if (cell == keyCell_) return;
    keyCell_ = cell;
    update();
}

void DotGridWidget::Forward(QMouseEvent* event, void (DotGridWidget::*signal)(QMouseEvent*)) {
    if (pitch_ == kDotPitch) {
        emit(this->*signal)(event);
        return;
    }
    // The view's hit test counts 6-pixel cells; a zoomed position is scaled to
    // the same cell and the same place within it.
    const QPointF at = event->position();
    // Cell and offset are scaled apart so that rounding cannot move a position into another cell.
    // At pitch 12, 31.5 floors to 31: cell 2, offset 7, giving 2 * 6 + 7 * 6 / 12 = 15, still in
    // cell 2.
    auto scale = [this](qreal v) {
        const int px = int(std::floor(v));
        return qreal(px / pitch_ * kDotPitch + (px % pitch_) * kDotPitch / pitch_);
    };
    // Negative positions, left of or above the grid during a drag, pass unscaled: integer division
    // rounds toward zero, so at pitch 12 a -1 would become 0 and land in the first cell.
    const QPointF scaled(at.x() < 0 ? at.x() : scale(at.x()), at.y() < 0 ? at.y() : scale(at.y()));
    // The copy lives only until the signal returns, so a receiver must be called directly and must
    // not keep the pointer.
    QMouseEvent copy(event->type(), scaled, event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers());
    emit(this->*signal)(&copy);
}

void DotGridWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // WA_OpaquePaintEvent stops Qt from clearing the background, so whatever the dots leave
    // uncovered has to be filled here.
    p.fillRect(event->rect(), palette().window());
    const AniScreen& screen = DisplayedScreen(state_);
    // Onion skin: the nearer screen's colour wins, and before wins over after.
    std::vector<std::pair<const AniScreen*, QPixmap>> onion;
    const int shown = state_.current + state_.previewOffset;
    // The preview plays the screens as the board shows them: no onion skin.
    for (int d = 1; d <= (state_.previewRunning ? 0 : onion_); ++d)
        for (int dir : {-1, 1}) {
            // Screens count from 1. With screen 1 shown and depth 2, 0 and -1 are skipped, and 2
            // and 3 are added if the buffer has them.
            const int n = shown + dir * d;
            if (n < 1 || n > ActiveBuffer(state_).count) continue;
            onion.emplace_back(&ActiveScreen(state_, n),
                               ScaledDotImage(OnionColour(dir < 0, d), pitch_));
        }
    for (int i = 0; i < kAniColumns; ++i)
        for (int j = 0; j < kAniRows; ++j) {
            const QRect cell(i * pitch_, j * pitch_, pitch_ + 1, pitch_ + 1);
            if (!event->rect().intersects(cell)) continue;
            const QPixmap* image = DotLit(screen, {i, j}) ? &lit_ : &dark_;
            // Only dots dark on the shown screen take an onion colour. The first match wins, so
            // the order in which onion was filled sets the priority.
            if (image == &dark_)
                for (const auto& [other, faint] : onion)
                    if (DotLit(*other, {i, j})) {
                        image = &faint;
                        break;
                    }
            p.drawPixmap(cell.topLeft(), *image);
        }
    if (selection_ && !selection_->Empty()) {
        // Marching-ants style: a dashed frame just inside the cells' frames.
        const QRect r(selection_->left * pitch_, selection_->top * pitch_,
                      selection_->width * pitch_, selection_->height * pitch_);
        p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    if (keyCell_) {
        // The keyboard's cell: a blue frame over the dot's own.
        p.setPen(QPen(QColor(0, 0, 255), 2));
        p.setBrush(Qt::NoBrush);
        // The two-pixel pen straddles the rectangle's edge; the inset keeps the frame within the
        // cell's pitch_ + 1 pixels, the area RepaintCell redraws.
        p.drawRect(keyCell_->column * pitch_ + 1, keyCell_->row * pitch_ + 1, pitch_ - 1,
                   pitch_ - 1);
    }
}

PictureButton::PictureButton(QPixmap up, QPixmap pressed, QWidget* parent)
    : QAbstractButton(parent), up_(std::move(up)), pressed_(std::move(pressed)) {
    // A click must not take the keyboard focus from the grid, which needs it for the screen keys.
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(rect(), isDown() ? pressed_ : up_);
}

}  // namespace glint
