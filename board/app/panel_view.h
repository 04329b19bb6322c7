// SPDX-License-Identifier: MIT
// The panel on the signboard's window. It keeps what the window shows in a
// PanelCanvas and puts only the dot cells that changed since they were last
// drawn on screen, each from a cached picture of its size and colours:
// straight onto an X11 window where it can, otherwise by asking Qt to update
// them and drawing them when Qt paints. The whole window is drawn again only
// when it is first shown, exposed, resized or its background colour changes. The panel sits at a
// fixed origin at its fixed size, or is scaled to the largest size that fits the window, centred.
#pragma once

#include <QPoint>
#include <QRegion>
#include <QSize>
#include <functional>
#include <memory>

#include "board.h"
#include "panel_canvas.h"
#include "panel_presenter.h"

class QImage;
class QPainter;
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
    // The window's paintEvent when it paints on screen: the whole panel
    // straight onto the window through a presenter that puts directly, with
    // no window-sized image on either side. False when the window's
    // presenter does not put directly (then Qt must paint it).
    bool PaintOnScreen();

    QPoint Origin() const { return origin_; }
    // Changed cells go straight to the window, not through Qt's paint.
    bool PutsDirectly() const { return presenter_ && presenter_->PutsDirectly(); }
    const PanelGeometry& Geometry() const { return geometry_; }

private:
    // Lays the panel out for the window's size and brings the canvas up to
    // date; returns what changed.
    const PanelChanges& Sync();
    // The presenter for the window as it is now.
    PanelPresenter& Presenter();
    PaintParams Params() const;
    // The window's backing image when the canvas can be copied into it as
    // it is; none otherwise (then a painter draws it).
    QImage* BackingImage(QPainter& painter) const;

    QWidget& window_;
    const Board& board_;
    std::function<bool()> paintsCommentKind_;
    PanelCanvas canvas_;
    DotSprites sprites_;
    bool fitted_ = false;
    QSize laidOutFor_;  // the window size the fitted panel was laid out for
    QPoint fixedOrigin_;
    std::unique_ptr<PanelPresenter> presenter_;
    QPoint origin_;
    PanelGeometry geometry_ = FixedPanelGeometry();
};

}  // namespace glint
