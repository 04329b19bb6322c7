// SPDX-License-Identifier: MIT
// Puts the panel's changed dots straight onto the signboard's window on an X
// server. Every pair of colours a cell shows becomes a picture the server
// keeps (a pixmap of one cell), so a changed dot is one small copy request
// inside the server, whatever the size of the dots: no pixels cross to the
// server per step, and no window-sized image is kept on either side. Qt's own
// path costs a round trip to the server before every paint plus a trip
// through the event loop and copies of every changed pixel.
//
// Qt's backing store does not see these pixels, so an expose (which Qt would
// answer from its backing store alone) is turned into a full repaint. A window
// that paints on screen (the board's, where this path is wanted) has no such
// store: its paints are full presents from here.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "panel_presenter.h"

class QWidget;

namespace glint {

// Sends the requests Qt's X connection holds (a paint's pixels among them)
// to the server now.
void FlushQtX11Connection();

class X11PanelPresenter final : public QObject, public PanelPresenter {
public:
    // None unless the window lives on an X server in a TrueColor visual of 24
    // or 32 bits whose pixels are the pictures' own 0x..RRGGBB words; then
    // Qt's path is used.
    static std::unique_ptr<X11PanelPresenter> Create(QWidget& window);
    ~X11PanelPresenter() override;

    // The native window it puts to; another one (Qt made the window anew)
    // needs a presenter of its own.
    uintptr_t Window() const override { return window_; }

    void Present(const PanelCanvas& canvas, const PanelChanges& changes,
                 DotSprites& sprites) override;
    bool PutsDirectly() const override { return true; }

    // Pictures the server holds now (for tests).
    size_t PictureCount() const { return pictures_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Connection;
    struct Picture {
        CellColours colours;
        uint32_t pixmap;
    };
    X11PanelPresenter(QWidget& widget, std::unique_ptr<Connection> x);
    // The server's picture of a cell in these colours, made when first asked.
    uint32_t PictureOf(CellColours colours, DotSprites& sprites);
    void FreePictures();

    QWidget& widget_;
    std::unique_ptr<Connection> x_;
    uintptr_t window_ = 0;
    PanelGeometry geometry_;  // of the pictures
    std::vector<Picture> pictures_;
};

}  // namespace glint
