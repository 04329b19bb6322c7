// SPDX-License-Identifier: MIT
#include "panel_view.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace glint {
PanelView::PanelView(QWidget& window, const Board& board, std::function<bool()> paintsCommentKind)
    : window_(window), board_(board), paintsCommentKind_(std::move(paintsCommentKind)) {}

void PanelView::SetFixedOrigin(QPoint origin) {
    fixedOrigin_ = origin;
    if (!fitted_) origin_ = origin;
}

void PanelView::SetFitted(bool fitted) {
    fitted_ = fitted;
    laidOutFor_ = QSize();
    if (!fitted_) {
        origin_ = fixedOrigin_;
        geometry_ = FixedPanelGeometry();
    }
}

PaintParams PanelView::Params() const {
    PaintParams params;
    params.originX = origin_.x();
    params.originY = origin_.y();
    params.systemWindowColour = board_.systemWindowColour;
    params.paintCommentKind = paintsCommentKind_();
    params.geometry = &geometry_;
    return params;
}

const PanelChanges& PanelView::Sync() {
    const int width = window_.width(), height = window_.height();
    if (fitted_ && laidOutFor_ != window_.size()) {
        laidOutFor_ = window_.size();
        geometry_ = FittedPanelGeometry(width, height);
        origin_ = QPoint((width - geometry_.width) / 2, (height - geometry_.height) / 2);
    }
    canvas_.Resize(width, height);
    return canvas_.Update(board_.display, board_.colours, Params());
}

PanelPresenter& PanelView::Presenter() {
    // A hidden window has none yet: Qt paints it once it shows.
    const QWindow* handle = window_.isVisible() ? window_.windowHandle() : nullptr;
    const uintptr_t id = handle ? uintptr_t(handle->winId()) : 0;
    if (!presenter_ || presenter_->Window() != id) presenter_ = CreatePanelPresenter(window_, id);
    return *presenter_;
}

QImage* PanelView::BackingImage(QPainter& painter) const {
    QBackingStore* store = window_.backingStore();
    if (!store || !window_.isWindow() || window_.devicePixelRatio() != 1) return nullptr;
    // Only while this paint goes to the window itself (not a grab or render).
    QPaintDevice* device = store->paintDevice();
    if (!device || !painter.paintEngine() || painter.paintEngine()->paintDevice() != device)
        return nullptr;
    if (device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    if (image->width() < window_.width() || image->height() < window_.height()) return nullptr;
    return image;
}

void PanelView::RequestRepaint(bool erase) {
    if (erase) {
        canvas_.EraseAll();
        window_.update();
        return;
    }
    const PanelChanges& changes = Sync();
    if (changes.Empty()) return;
    Presenter().Present(canvas_, changes, sprites_);
}

bool PanelView::PaintOnScreen() {
    PanelPresenter& presenter = Presenter();
    if (!presenter.PutsDirectly()) return false;
    canvas_.EraseAll();
    presenter.Present(canvas_, Sync(), sprites_);
    return true;
}

void PanelView::Paint(QPaintEvent& event) {
    // Whatever changed since the last request (a colour set without one, an
    // expose after a resize) is drawn now; what lies outside this paint's
    // region goes on screen with the next one.
    const QRegion late = PanelRegion(Sync().rects) - event.region();
    if (!late.isEmpty()) window_.update(late);

    // The paint's region drawn into `image`, whose top-left pixel is `origin`.
    auto drawRegion = [&](QImage& image, QPoint origin) {
        PixelTarget to{reinterpret_cast<uint32_t*>(image.bits()),
                       size_t(image.bytesPerLine()) / 4,
                       origin.x(),
                       origin.y(),
                       image.width(),
                       image.height()};
        for (const QRect& r : event.region())
            canvas_.Draw(to, {r.x(), r.y(), r.width(), r.height()}, sprites_);
    };
    // Drawn straight into the window's backing image where it is a plain
    // 32-bit image: a painter would clip every copy against the paint's
    // many-rectangle region first.
    QPainter painter(&window_);
    if (QImage* target = BackingImage(painter)) {
        drawRegion(*target, {0, 0});
        return;
    }
    // A grab or a render: the region drawn into an image of its own.
    const QRect bounds = event.region().boundingRect() & window_.rect();
    if (bounds.isEmpty()) return;
    QImage image(bounds.size(), QImage::Format_RGB32);
    drawRegion(image, bounds.topLeft());
    painter.setClipRegion(event.region());
    painter.drawImage(bounds.topLeft(), image);
}

}  // namespace glint
