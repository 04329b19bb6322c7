// SPDX-License-Identifier: MIT
// How the panel's changed dots reach the screen. The panel view keeps the
// record of what the window shows and hands every change to the presenter of
// the window as it is now: Qt's own paint anywhere, or, where the board was
// built with xcb and the window lives on an X server that suits, straight onto
// the X11 window.
#pragma once

#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

#include "panel_canvas.h"

class QWidget;

namespace glint {

class PanelPresenter {
public:
    virtual ~PanelPresenter() = default;
    // The native window presented to (0: none yet, or hidden); another one
    // (Qt made the window anew) needs a presenter of its own.
    virtual uintptr_t Window() const = 0;
    // Puts what changed on screen: the changed cells from their pictures, or
    // the whole window when the changes say so.
    virtual void Present(const PanelCanvas& canvas, const PanelChanges& changes,
                         DotSprites& sprites) = 0;
    // Whether pixels go straight to the screen rather than through Qt's paint.
    virtual bool PutsDirectly() const = 0;
};

// Qt's own paint: the rectangles are marked for Qt to paint, and the window's
// paint event draws them from the cells' pictures.
class QtPanelPresenter final : public PanelPresenter {
public:
    QtPanelPresenter(QWidget& window, uintptr_t nativeWindow)
        : window_(window), nativeWindow_(nativeWindow) {}
    uintptr_t Window() const override { return nativeWindow_; }
    void Present(const PanelCanvas& canvas, const PanelChanges& changes,
                 DotSprites& sprites) override;
    bool PutsDirectly() const override { return false; }

private:
    QWidget& window_;
    uintptr_t nativeWindow_;
};

// The canvas's rectangles as a region (they are in QRegion's banded form already).
QRegion PanelRegion(const std::vector<PixelRect>& rects);

// Sends what Qt has painted to the window system now. Qt sends it by itself
// only when its event loop next waits, which at start comes after the rest
// of the start's work.
void SendPaintedNow();

// Whether the panel is to go straight onto its window on an X server (built
// with xcb, on Qt's xcb platform, GLINT_NO_X11_PANEL not set); the window's
// visual still decides once it exists.
bool X11PanelWanted();

// The faster presenter where it is built and the window allows it (X11: the
// xcb platform, a window shown, a 24- or 32-bit TrueColor visual), unless
// GLINT_NO_X11_PANEL is set; Qt's otherwise.
std::unique_ptr<PanelPresenter> CreatePanelPresenter(QWidget& window, uintptr_t nativeWindow);

}  // namespace glint
