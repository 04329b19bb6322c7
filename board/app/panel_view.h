// The panel on the signboard's window. Changed dot cells are drawn straight
// into the window's backing image when Qt paints them, and only their
// rectangles are asked of Qt; a PanelCanvas remembers what every cell shows.
// The whole window is drawn again only when it is first shown, resized, its
// backing image is replaced or its background colour changes. The panel sits
// at a fixed origin at its fixed size, or is scaled to the largest size that
// fits the window, centred.
#pragma once

#include <QPoint>
#include <QSize>
#include <functional>

#include "board.h"
#include "panel_canvas.h"

class QImage;
class QPainter;
class QRegion;
class QPaintEvent;
class QWidget;

namespace glint {

class PanelView {
public:
    // `paintsCommentKind` says whether kind 0 is painted now (normal mode
    // paints it only while Comment is on).
    PanelView(QWidget& window, const Board& board, std::function<bool()> paintsCommentKind);

    // The fixed panel with its top-left corner here (window pixels).
    void SetFixedOrigin(QPoint origin);
    // Scale the panel to the window instead (true), or keep the fixed one.
    void SetFitted(bool fitted);
    bool Fitted() const { return fitted_; }

    // The engine's repaint request: the cells that changed are drawn now and
    // their rectangles handed to Qt; erase repaints the whole window.
    void RequestRepaint(bool erase);
    // The window's paintEvent.
    void Paint(QPaintEvent& event);

    QPoint Origin() const { return origin_; }
    const PanelGeometry& Geometry() const { return geometry_; }

private:
    // Where a paint goes: straight into the window's plain 32-bit backing
    // image, into the window's backing store of another kind (then through
    // pixels of our own), or elsewhere (a grab or render).
    enum class Target { Backing, BackingOther, Elsewhere };

    // Lays the panel out for the window's size.
    void Layout();
    PaintParams Params() const;
    Target TargetOf(QPainter& painter, QImage*& backing) const;
    // Brings the given pixels up to date; asks Qt for what lies outside the
    // paint's region (a colour set without a repaint request).
    void UpdatePixels(const PixelView& pixels, const QRegion& painting);

    QWidget& window_;
    const Board& board_;
    std::function<bool()> paintsCommentKind_;
    PanelCanvas canvas_;           // what the pixels painted into show
    bool ownPixelsInUse_ = false;  // the canvas describes ownPixels_, not the backing image
    Framebuffer ownPixels_;        // only where the backing image is not plain 32-bit
    bool fitted_ = false;
    QSize laidOutFor_;  // the window size the fitted panel was laid out for
    QPoint fixedOrigin_;
    QPoint origin_;
    PanelGeometry geometry_ = FixedPanelGeometry();
};

}  // namespace glint
