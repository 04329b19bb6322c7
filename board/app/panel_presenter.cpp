// SPDX-License-Identifier: MIT
#include "panel_presenter.h"

#include <QGuiApplication>
#include <QWidget>

#if GLINT_X11_PANEL
#include "x11_panel_presenter.h"
#endif

namespace glint {

// Picks the way changed cells reach the window and carries out Qt's: the rectangles become one
// region, marked for a later paint event.
QRegion PanelRegion(const std::vector<PixelRect>& rects) {
    std::vector<QRect> qrects;
    qrects.reserve(rects.size());
    for (const PixelRect& r : rects) qrects.emplace_back(r.x, r.y, r.width, r.height);
    QRegion region;
    // setRects neither sorts nor merges: rectangles that overlap or are out of order would make an
    // invalid region.
    region.setRects(qrects.data(), int(qrects.size()));
    return region;
}

void QtPanelPresenter::Present(const PanelCanvas&, const PanelChanges& changes, DotSprites&) {
    // update() only queues; calls made before the next paint event are merged into one.
    window_.update(PanelRegion(changes.rects));
}

void SendPaintedNow() {
#if GLINT_X11_PANEL
    FlushQtX11Connection();  // nothing to send unless Qt's platform is X11
#endif
}

bool X11PanelWanted() {
#if GLINT_X11_PANEL
    // GLINT_NO_X11_PANEL keeps Qt's path (the benchmark's reference).
    return !qEnvironmentVariableIsSet("GLINT_NO_X11_PANEL") &&
           QGuiApplication::platformName() == QLatin1String("xcb");
#else
    return false;
#endif
}

std::unique_ptr<PanelPresenter> CreatePanelPresenter(QWidget& window, uintptr_t nativeWindow) {
#if GLINT_X11_PANEL
    if (nativeWindow != 0 && X11PanelWanted()) {
        // A null from Create falls through to Qt's presenter, so the caller always gets one.
        if (auto x11 = X11PanelPresenter::Create(window)) return x11;
    }
#endif
    return std::make_unique<QtPanelPresenter>(window, nativeWindow);
}

}  // namespace glint
