#include "panel_view.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <vector>

namespace glint {
namespace {

// The canvas's rectangles are in QRegion's own banded form already.
QRegion RegionOf(const std::vector<PixelRect>& rects) {
    std::vector<QRect> qrects;
    qrects.reserve(rects.size());
    for (const PixelRect& r : rects) qrects.emplace_back(r.x, r.y, r.width, r.height);
    QRegion region;
    region.setRects(qrects.data(), int(qrects.size()));
    return region;
}

QImage ImageOf(const Framebuffer& fb) {
    return QImage(reinterpret_cast<const uchar*>(fb.pixels.data()), fb.width, fb.height,
                  fb.width * 4, QImage::Format_RGB32);
}

}  // namespace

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

void PanelView::Layout() {
    const int width = window_.width(), height = window_.height();
    if (fitted_ && laidOutFor_ != window_.size()) {
        laidOutFor_ = window_.size();
        geometry_ = FittedPanelGeometry(width, height);
        origin_ = QPoint((width - geometry_.width) / 2, (height - geometry_.height) / 2);
    }
    canvas_.Resize(width, height);
}

PanelView::Target PanelView::TargetOf(QPainter& painter, QImage*& backing) const {
    backing = nullptr;
    QBackingStore* store = window_.backingStore();
    QPaintDevice* device = store && window_.isWindow() ? store->paintDevice() : nullptr;
    // Only while this paint goes to the window itself (not a grab or render).
    if (!device || !painter.paintEngine() || painter.paintEngine()->paintDevice() != device)
        return Target::Elsewhere;
    if (device->devType() != QInternal::Image || window_.devicePixelRatio() != 1)
        return Target::BackingOther;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    // Opaque 0xFFRRGGBB pixels are valid in both.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return Target::BackingOther;
    if (image->width() < window_.width() || image->height() < window_.height())
        return Target::BackingOther;
    backing = image;
    return Target::Backing;
}

void PanelView::RequestRepaint(bool erase) {
    if (erase) {
        canvas_.EraseAll();
        window_.update();
        return;
    }
    Layout();
    const QRegion changed = RegionOf(canvas_.Pending(board_.display, board_.colours, Params()));
    if (!changed.isEmpty()) window_.update(changed);
}

void PanelView::UpdatePixels(const PixelView& pixels, const QRegion& painting) {
    const QRegion late =
        RegionOf(canvas_.Update(board_.display, board_.colours, Params(), pixels)) - painting;
    if (!late.isEmpty()) window_.update(late);
}

void PanelView::Paint(QPaintEvent& event) {
    Layout();
    const QRegion& region = event.region();
    QPainter painter(&window_);
    QImage* backing = nullptr;
    switch (TargetOf(painter, backing)) {
        case Target::Backing: {
            // Qt paints the whole window only when its backing image is new
            // (first shown, resized, replaced): nothing in it can be trusted.
            if (ownPixelsInUse_ || region == QRegion(window_.rect())) canvas_.EraseAll();
            if (ownPixelsInUse_) ownPixels_ = Framebuffer();
            ownPixelsInUse_ = false;
            UpdatePixels({reinterpret_cast<uint32_t*>(backing->bits()), window_.width(),
                          window_.height(), size_t(backing->bytesPerLine()) / 4},
                         region);
            return;
        }
        case Target::BackingOther: {
            if (!ownPixelsInUse_ || ownPixels_.width != window_.width() ||
                ownPixels_.height != window_.height()) {
                ownPixels_ = Framebuffer(window_.width(), window_.height());
                canvas_.EraseAll();
            }
            ownPixelsInUse_ = true;
            UpdatePixels(ownPixels_.View(), region);
            const QImage image = ImageOf(ownPixels_);
            for (const QRect& r : region) {
                painter.setClipRect(r);
                painter.drawImage(r.topLeft(), image, r);
            }
            return;
        }
        case Target::Elsewhere: {
            // What the window shows once its pending changes are painted; the
            // window's own pixels stay as they are.
            Framebuffer shot(window_.width(), window_.height());
            PanelCanvas preview = canvas_;
            preview.Redraw(shot.View());
            preview.Update(board_.display, board_.colours, Params(), shot.View());
            const QImage image = ImageOf(shot);
            for (const QRect& r : region) {
                painter.setClipRect(r);
                painter.drawImage(r.topLeft(), image, r);
            }
            return;
        }
    }
}

}  // namespace glint
