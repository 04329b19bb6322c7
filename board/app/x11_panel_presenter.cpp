// SPDX-License-Identifier: MIT
#include "x11_panel_presenter.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QEvent>
#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

namespace glint {

// Draws the panel with requests queued on Qt's own X connection. Create accepts a window only if
// its pixel layout lets cell pixels be uploaded unconverted, then sets up the graphics context
// that fills, uploads and copies share. Each Present drops pictures of another geometry, fills the
// background on a full change, and copies one picture per changed cell, with PictureOf uploading
// those not yet held. The cached pictures are valid for one geometry and one depth only.
struct X11PanelPresenter::Connection {
    xcb_connection_t* c = nullptr;
    uint8_t depth = 0;
    xcb_gcontext_t gc = 0;    // copies, and the background fill
    uint32_t fillColour = 0;  // the gc's foreground now
};

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they need free rather than
// delete.
template <typename T>
struct FreeReply {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// Null without an application object or when Qt runs on a platform other than X11; callers take
// that as nothing to do.
xcb_connection_t* QtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window's pixels are 32-bit little-endian words 0x..RRGGBB, as the
// pictures' are.
bool PixelsMatchTheCanvas(xcb_connection_t* c, xcb_window_t window, uint8_t* depth) {
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    // A reply is null when its request failed, for example for a window that no longer exists.
    if (!geometry || !attributes) return false;
    if (geometry->depth != 24 && geometry->depth != 32) return false;

    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    bool thirtyTwoBits = false;
    // Depth and storage size differ: a server may pack depth 24 into 24 bits per pixel, which
    // would not fit the four bytes per pixel that PictureOf uploads.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == geometry->depth) thirtyTwoBits = f.data->bits_per_pixel == 32;
    if (!thirtyTwoBits) return false;

    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        if (s.data->root != geometry->root) continue;
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                // The window's own visual decides, and the search ends there. The depth is written
                // before the masks are checked, so it counts only when the result is true.
                if (v.data->visual_id != attributes->visual) continue;
                *depth = geometry->depth;
                return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       v.data->red_mask == 0xFF0000 && v.data->green_mask == 0x00FF00 &&
                       v.data->blue_mask == 0x0000FF;
            }
        }
    }
    return false;
}

}  // namespace

void FlushQtX11Connection() {
    if (xcb_connection_t* c = QtConnection()) xcb_flush(c);
}

std::unique_ptr<X11PanelPresenter> X11PanelPresenter::Create(QWidget& window) {
    xcb_connection_t* c = QtConnection();
    QWindow* handle = window.windowHandle();
    // At any other ratio the canvas's pixels would not match the window's one to one.
    if (!c || !handle || window.devicePixelRatio() != 1) return nullptr;

    auto x = std::make_unique<Connection>();
    x->c = c;
    const auto id = xcb_window_t(handle->winId());
    if (!PixelsMatchTheCanvas(c, id, &x->depth)) return nullptr;
    x->gc = xcb_generate_id(c);
    // The values must follow the order of the mask bits, foreground first. Foreground 0 agrees
    // with the initial fillColour, which Present compares against. With exposures left on, the
    // server would answer each copy with an event.
    const uint32_t values[] = {0, 0};  // foreground, no exposures
    xcb_create_gc(c, x->gc, id, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);

    std::unique_ptr<X11PanelPresenter> presenter(new X11PanelPresenter(window, std::move(x)));
    presenter->window_ = id;
    // Expose events go to the native window's QWindow, not to the widget, so the filter sits
    // there.
    handle->installEventFilter(presenter.get());
    return presenter;
}

X11PanelPresenter::X11PanelPresenter(QWidget& widget, std::unique_ptr<Connection> x)
    : widget_(widget), x_(std::move(x)) {}

X11PanelPresenter::~X11PanelPresenter() {
    // The connection goes with the application; nothing to hand back then.
    if (QtConnection() != x_->c) return;
    FreePictures();
    xcb_free_gc(x_->c, x_->gc);
    xcb_flush(x_->c);
}

// The server handles requests in order, so copies queued earlier still find their pixmaps.
void X11PanelPresenter::FreePictures() {
    for (const Picture& p : pictures_) xcb_free_pixmap(x_->c, p.pixmap);
    pictures_.clear();
}

// The returned id holds only until the next call, which may empty the cache; Present queues its
// copy before asking again.
uint32_t X11PanelPresenter::PictureOf(CellColours colours, DotSprites& sprites) {
    for (const Picture& p : pictures_)
        if (p.colours == colours) return p.pixmap;
    // A full cache is dropped whole, and colours still in use are uploaded again when next asked
    // for.
    if (pictures_.size() >= DotSprites::kMaxPictures) FreePictures();
    const Framebuffer& cell = sprites.Cell(colours);
    const xcb_pixmap_t pixmap = xcb_generate_id(x_->c);
    xcb_create_pixmap(x_->c, x_->depth, pixmap, xcb_window_t(window_), uint16_t(cell.width),
                      uint16_t(cell.height));
    // In bands of rows that fit a request (a cell of a huge panel may not).
    const size_t rowBytes = size_t(cell.width) * 4;
    // The limit counts four-byte units, and 64 bytes are kept back for the request's header. With
    // a limit of 65535 units, 262076 bytes remain; a cell 100 pixels wide takes 400 bytes a row,
    // so 655 rows go in one request.
    const size_t maxBytes = size_t(xcb_get_maximum_request_length(x_->c)) * 4 - 64;
    const int rowsPerPut = std::max(1, int(maxBytes / rowBytes));
    for (int y = 0; y < cell.height; y += rowsPerPut) {
        const int rows = std::min(rowsPerPut, cell.height - y);
        xcb_put_image(
            x_->c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, x_->gc, uint16_t(cell.width), uint16_t(rows),
            0, int16_t(y), 0, x_->depth, uint32_t(rowBytes * size_t(rows)),
            reinterpret_cast<const uint8_t*>(&cell.pixels[size_t(y) * size_t(cell.width)]));
    }
    pictures_.push_back({colours, pixmap});
    return pixmap;
}

void X11PanelPresenter::Present(const PanelCanvas& canvas, const PanelChanges& changes,
                                DotSprites& sprites) {
    const PanelGeometry& g = canvas.Geometry();
    sprites.SetGeometry(g);
    // Pictures have the cell size and disc of the geometry they were made for, so none can be kept
    // across a change.
    if (!(g == geometry_)) {
        FreePictures();
        geometry_ = g;
    }
    xcb_connection_t* c = x_->c;
    const auto window = xcb_window_t(window_);
    if (changes.full) {
        // The unmasked colour is remembered and compared, so an unchanged background costs no
        // request.
        if (x_->fillColour != canvas.Background()) {
            x_->fillColour = canvas.Background();
            const uint32_t colour = x_->fillColour & 0xFFFFFF;
            xcb_change_gc(c, x_->gc, XCB_GC_FOREGROUND, &colour);
        }
        const xcb_rectangle_t all{0, 0, uint16_t(canvas.Width()), uint16_t(canvas.Height())};
        xcb_poly_fill_rectangle(c, window, x_->gc, 1, &all);
    }
    const int discX = DiscOffsetX(g), discY = DiscOffsetY(g);
    for (const ChangedCell& cell : changes.cells) {
        const xcb_pixmap_t picture = PictureOf(cell.colours, sprites);
        const int x = canvas.CellX(cell.column), y = canvas.CellY(cell.row);
        // Only the disc's square where the background around it stays.
        const bool whole = cell.wholeCell || changes.full;
        // Source and target shift by the same offset. With a disc offset of 1 and a disc size of
        // 8, a cell at x 20 has only pixels 21 to 28 replaced.
        const int sx = whole ? 0 : discX, sy = whole ? 0 : discY;
        const int w = whole ? g.cellWidth : g.discSize, h = whole ? g.cellHeight : g.discSize;
        xcb_copy_area(c, picture, window, x_->gc, int16_t(sx), int16_t(sy), int16_t(x + sx),
                      int16_t(y + sy), uint16_t(w), uint16_t(h));
    }
    // xcb only buffers requests; without this the dots could wait until something else flushes the
    // connection.
    xcb_flush(c);
}

bool X11PanelPresenter::eventFilter(QObject* watched, QEvent* event) {
    // Qt answers an expose from its backing store when nothing is due to be
    // painted, and that store lacks what was put here: paint it all again.
    if (event->type() == QEvent::Expose) widget_.update();
    // The base returns false, so Qt still handles the event itself.
    return QObject::eventFilter(watched, event);
}

}  // namespace glint
