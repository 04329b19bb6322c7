// SPDX-License-Identifier: MIT
#include "filmstrip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "dot_grid.h"
#include "editor_art.h"

namespace glint {
namespace {

// Shows the active buffer's screens as a strip of thumbnails and turns clicks and drags on it into
// signals. Sync copies the state into the list with syncing_ set, so that the row changes it
// causes are not sent out as ScreenChosen. The mouse handlers share pressed_, pressAt_, dragging_
// and dropGap_: a press records, a move past the drag distance sets the gap, a release emits
// DropRequested, and paintEvent draws the marker while dropGap_ is not negative. List rows count
// from 0, but screens in signals and ranges count from 1.
QIcon Thumbnail(const AniScreen& screen) {
    QImage img(kAniColumns, kAniRows, QImage::Format_RGB32);
    for (int c = 0; c < kAniColumns; ++c)
        for (int r = 0; r < kAniRows; ++r)
            img.setPixel(c, r, DotLit(screen, {c, r}) ? kLitDotColour : 0xFF303030);
    return QIcon(QPixmap::fromImage(img.scaled(kAniColumns * kThumbScale, kAniRows * kThumbScale)));
}

}  // namespace

Filmstrip::Filmstrip(const EditorState& state, QWidget* parent)
    : QListWidget(parent), state_(state) {
    setObjectName(QStringLiteral("filmstrip"));
    setAccessibleName(QString::fromUtf8("ﾌｨﾙﾑｽﾄﾘｯﾌﾟ"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setIconSize(QSize(kAniColumns * kThumbScale, kAniRows * kThumbScale));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(kAniRows * kThumbScale + 48);
    // Row 4 goes out as screen 5. Qt reports row -1 when the list has no current item, and that is
    // not sent.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!syncing_ && row >= 0) emit ScreenChosen(row + 1);
    });
}

void Filmstrip::Sync() {
    syncing_ = true;
    const ScreenBuffer& b = ActiveBuffer(state_);
    // Taken before the loops below make the counts equal. After a change of count the old range is
    // dropped, as its rows may now stand for other screens.
    const bool resized = count() != b.count;
    while (count() > b.count) delete takeItem(count() - 1);
    while (count() < b.count) {
        auto* item = new QListWidgetItem(QString::number(count() + 1), this);
        item->setTextAlignment(Qt::AlignHCenter);
    }
    shown_.resize(size_t(b.count), AniScreen{});
    for (int i = 0; i < b.count; ++i) {
        // Only the thumbnails whose screen changed are drawn again.
        QListWidgetItem* it = item(i);
        // A new item has no icon yet, so it is drawn even when its screen equals the blank one
        // that resize put in shown_.
        if (it->icon().isNull() || shown_[size_t(i)] != b.screens[size_t(i)]) {
            shown_[size_t(i)] = b.screens[size_t(i)];
            it->setIcon(Thumbnail(shown_[size_t(i)]));
        }
    }
    const int row = state_.current - 1;
    if (currentRow() != row) {
        // A range the current screen lies in stays selected; else only it.
        const bool inRange =
            !resized && item(row) && item(row)->isSelected() && selectedItems().size() > 1;
        // NoUpdate moves the current row without touching the selection; ClearAndSelect would
        // shrink the range to one screen.
        setCurrentRow(
            row, inRange ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
    } else if ((resized || selectedItems().isEmpty()) && item(row)) {
        setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    if (item(row)) scrollToItem(item(row));
    syncing_ = false;
}

// Gives the smallest span that covers the current screen and the selected ones, holes included:
// with 2 and 5 selected and 5 current it is 2..5.
ScreenRange Filmstrip::Range() const {
    int lo = state_.current, hi = state_.current;
    for (const QListWidgetItem* it : selectedItems()) {
        lo = std::min(lo, row(it) + 1);
        hi = std::max(hi, row(it) + 1);
    }
    return {lo, hi};
}

// Numbers without an item are skipped, since item() gives null for them.
void Filmstrip::SelectRange(ScreenRange r) {
    syncing_ = true;
    clearSelection();
    for (int i = r.first; i <= r.last; ++i)
        if (QListWidgetItem* it = item(i - 1)) it->setSelected(true);
    syncing_ = false;
}

// The gap changes at the middle of a thumbnail. With three screens, a point in the right half of
// the second one passes items 0 and 1 and gives gap 2.
int Filmstrip::GapAt(QPoint pos) const {
    for (int i = 0; i < count(); ++i) {
        const QRect r = visualItemRect(item(i));
        if (pos.x() < r.center().x()) return i;
    }
    return count();
}

void Filmstrip::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    pressAt_ = event->position().toPoint();
    dragging_ = false;
    // A press inside the selected range keeps it, so that it can be dragged.
    QListWidgetItem* under = itemAt(pressAt_);
    // The base class must not see this press, as it would reduce the selection to the item under
    // the mouse.
    if (pressed_ && under && under->isSelected() && selectedItems().size() > 1 &&
        event->modifiers() == Qt::NoModifier)
        return;
    QListWidget::mousePressEvent(event);
}

void Filmstrip::mouseMoveEvent(QMouseEvent* event) {
    // Once dragging_ is set the distance no longer counts, so moving back to the start does not
    // end the drag.
    if (pressed_ && (event->buttons() & Qt::LeftButton) &&
        (dragging_ || (event->position().toPoint() - pressAt_).manhattanLength() >=
                          QApplication::startDragDistance())) {
        dragging_ = true;
        dropGap_ = GapAt(event->position().toPoint());
        viewport()->update();
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void Filmstrip::mouseReleaseEvent(QMouseEvent* event) {
    // Both answers depend on the flags, so they are worked out before these are cleared.
    const bool dropped = dragging_ && event->button() == Qt::LeftButton;
    const bool keptRange = pressed_ && !dragging_ && itemAt(pressAt_) &&
                           itemAt(pressAt_)->isSelected() && selectedItems().size() > 1;
    pressed_ = dragging_ = false;
    dropGap_ = -1;
    viewport()->update();
    if (dropped) {
        // The strip does not move its own items; the receiver changes the state and Sync shows the
        // result.
        emit DropRequested(Range(), GapAt(event->position().toPoint()));
        return;
    }
    if (keptRange && event->modifiers() == Qt::NoModifier) {
        // A click without a drag in the range goes to that screen alone.
        setCurrentRow(row(itemAt(pressAt_)), QItemSelectionModel::ClearAndSelect);
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void Filmstrip::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (dropGap_ < 0 || count() == 0) return;
    // Where the dragged range will go.
    const QRect r =
        dropGap_ < count() ? visualItemRect(item(dropGap_)) : visualItemRect(item(count() - 1));
    // The gap after the last screen has no item of its own, so its marker stands at the last
    // item's right edge.
    const int x = dropGap_ < count() ? r.left() : r.right();
    QPainter p(viewport());
    p.fillRect(QRect(x - 1, r.top(), 3, r.height()), QColor(255, 0, 0));
}

}  // namespace glint
