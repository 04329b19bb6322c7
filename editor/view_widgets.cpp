// SPDX-License-Identifier: MIT
#include "view_widgets.h"

#include <QPaintEvent>
#include <QPainter>

#include "dot_grid.h"
#include "editor_art.h"

namespace glint {

// Draws the dot grid from the editor state, and buttons that swap pictures while held down. The
// grid keeps a reference to the state and reads the displayed screen as it paints, so the state
// must outlive it.
DotGridWidget::DotGridWidget(const EditorState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    const QPixmap images = DotImages();
    lit_ = images.copy(0, 0, kDotImageSize, kDotImageSize);
    dark_ = images.copy(kDotImageSize, 0, kDotImageSize, kDotImageSize);
    setFixedSize(kGridWidth, kGridHeight);
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("ドット"));
}

// At the 6-pixel pitch, column 2, row 3 starts at 12, 18.
void DotGridWidget::RepaintCell(GridCell cell) {
    repaint(cell.column * kDotPitch, cell.row * kDotPitch, kDotImageSize, kDotImageSize);
}

void DotGridWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), palette().window());
    const AniScreen& screen = DisplayedScreen(state_);
    for (int i = 0; i < kAniColumns; ++i)
        for (int j = 0; j < kAniRows; ++j) {
            const QRect cell(i * kDotPitch, j * kDotPitch, kDotImageSize, kDotImageSize);
            // After RepaintCell this leaves just the cells its small rectangle touches.
            if (!event->rect().intersects(cell)) continue;
            p.drawPixmap(cell.topLeft(), DotLit(screen, {i, j}) ? lit_ : dark_);
        }
}

PictureButton::PictureButton(QPixmap up, QPixmap pressed, QWidget* parent)
    : QAbstractButton(parent), up_(std::move(up)), pressed_(std::move(pressed)) {
    // A click leaves the keyboard focus where it was, for instance on the grid.
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(rect(), isDown() ? pressed_ : up_);
}

}  // namespace glint
