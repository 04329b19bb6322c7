// SPDX-License-Identifier: MIT
// Puts the panel's changed pixels straight onto the signboard's window on an
// X server, from a shared-memory image of its own. Qt's own path costs a round
// trip to the server before every paint (its backing store waits until the
// server has read the last image it put) plus a trip through the event loop;
// at 20 steps a second that is most of what the board costs. Here the wait is
// a reply asked for after each put and collected at the next, by which time
// it has long arrived.
//
// Qt's backing store does not see these pixels, so an expose (which Qt would
// answer from its backing store alone) is turned into a full repaint.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "panel_presenter.h"

class QWidget;

namespace glint {

class X11PanelPresenter final : public QObject, public PanelPresenter {
public:
    // None unless the window lives on an X server this process shares memory
    // with, in a TrueColor visual of 24 or 32 bits whose pixels are the
    // canvas's own 0x..RRGGBB words; then Qt's path is used.
    static std::unique_ptr<X11PanelPresenter> Create(QWidget& window);
    ~X11PanelPresenter() override;

    // The native window it puts to; another one (Qt made the window anew)
    // needs a presenter of its own.
    uintptr_t Window() const override { return window_; }

    // Puts the rectangles from the shared segment; Qt paints them when the
    // segment for a new size cannot be made.
    void Present(const Framebuffer& pixels, const std::vector<PixelRect>& rects) override;
    bool PutsDirectly() const override { return true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Connection;
    X11PanelPresenter(QWidget& widget, std::unique_ptr<Connection> x);
    bool Allocate(int width, int height);
    void Release();
    // Waits, if need be, until the server has read the last put.
    void AwaitLastPut();
    bool Put(const Framebuffer& pixels, const std::vector<PixelRect>& rects);

    QWidget& widget_;
    std::unique_ptr<Connection> x_;
    uintptr_t window_ = 0;
    int width_ = 0;
    int height_ = 0;
    uint32_t* pixels_ = nullptr;  // the shared segment, width_ x height_
};

}  // namespace glint
