// SPDX-License-Identifier: MIT
#include "x11_panel_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QEvent>
#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>

namespace glint {

struct X11PanelPresenter::Connection {
    xcb_connection_t* c = nullptr;
    uint8_t depth = 0;
    xcb_gcontext_t gc = 0;
    xcb_shm_seg_t segment = 0;  // 0 while none is attached
    bool putPending = false;    // a put's fence reply is still to collect
    unsigned fence = 0;         // its sequence number
};

namespace {

template <typename T>
struct FreeReply {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

xcb_connection_t* QtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window's pixels are 32-bit little-endian words 0x..RRGGBB, as the
// canvas's are.
bool PixelsMatchTheCanvas(xcb_connection_t* c, xcb_window_t window, uint8_t* depth) {
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!geometry || !attributes) return false;
    if (geometry->depth != 24 && geometry->depth != 32) return false;

    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    bool thirtyTwoBits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == geometry->depth) thirtyTwoBits = f.data->bits_per_pixel == 32;
    if (!thirtyTwoBits) return false;

    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        if (s.data->root != geometry->root) continue;
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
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

std::unique_ptr<X11PanelPresenter> X11PanelPresenter::Create(QWidget& window) {
    xcb_connection_t* c = QtConnection();
    QWindow* handle = window.windowHandle();
    if (!c || !handle || window.devicePixelRatio() != 1) return nullptr;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present) return nullptr;

    auto x = std::make_unique<Connection>();
    x->c = c;
    const auto id = xcb_window_t(handle->winId());
    if (!PixelsMatchTheCanvas(c, id, &x->depth)) return nullptr;
    x->gc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    xcb_create_gc(c, x->gc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);

    std::unique_ptr<X11PanelPresenter> presenter(new X11PanelPresenter(window, std::move(x)));
    presenter->window_ = id;
    // A server that cannot attach our memory (another machine's) is found
    // out here, with the first segment.
    if (!presenter->Allocate(window.width(), window.height())) return nullptr;
    handle->installEventFilter(presenter.get());
    return presenter;
}

X11PanelPresenter::X11PanelPresenter(QWidget& widget, std::unique_ptr<Connection> x)
    : widget_(widget), x_(std::move(x)) {}

X11PanelPresenter::~X11PanelPresenter() {
    // The connection goes with the application; nothing to hand back then.
    if (QtConnection() != x_->c) return;
    if (x_->putPending) xcb_discard_reply(x_->c, x_->fence);
    x_->putPending = false;
    Release();
    xcb_free_gc(x_->c, x_->gc);
    xcb_flush(x_->c);
}

bool X11PanelPresenter::Allocate(int width, int height) {
    Release();
    if (width <= 0 || height <= 0) return false;
    const int id = shmget(IPC_PRIVATE, size_t(width) * size_t(height) * 4, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(x_->c);
    const Reply<xcb_generic_error_t> error(
        xcb_request_check(x_->c, xcb_shm_attach_checked(x_->c, segment, uint32_t(id), 1)));
    // Marked for removal now: it goes once both sides have let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        shmdt(memory);
        return false;
    }
    x_->segment = segment;
    pixels_ = static_cast<uint32_t*>(memory);
    width_ = width;
    height_ = height;
    return true;
}

// The server keeps its own mapping until it handles the detach, which comes
// after every put: no need to wait for them here.
void X11PanelPresenter::Release() {
    if (!x_->segment) return;
    xcb_shm_detach(x_->c, x_->segment);
    shmdt(pixels_);
    x_->segment = 0;
    pixels_ = nullptr;
    width_ = height_ = 0;
}

void X11PanelPresenter::AwaitLastPut() {
    if (!x_->putPending) return;
    x_->putPending = false;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // A step later the reply is there: no round trip.
    if (!xcb_poll_for_reply(x_->c, x_->fence, &reply, &error)) {
        xcb_get_input_focus_cookie_t fence{x_->fence};
        reply = xcb_get_input_focus_reply(x_->c, fence, &error);
    }
    std::free(reply);
    std::free(error);
}

bool X11PanelPresenter::Put(const Framebuffer& pixels, const std::vector<PixelRect>& rects) {
    if (pixels.width != width_ || pixels.height != height_) {
        if (!Allocate(pixels.width, pixels.height)) return false;
    }
    // The server reads the segment when it handles a put: it must be done
    // with the last one before the segment is written again.
    AwaitLastPut();
    const size_t width = size_t(width_);
    for (const PixelRect& r : rects) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            const size_t at = size_t(y) * width + size_t(r.x);
            std::memcpy(pixels_ + at, pixels.pixels.data() + at, size_t(r.width) * 4);
        }
    }
    for (const PixelRect& r : rects) {
        xcb_shm_put_image(x_->c, xcb_window_t(window_), x_->gc, uint16_t(width_), uint16_t(height_),
                          int16_t(r.x), int16_t(r.y), uint16_t(r.width), uint16_t(r.height),
                          int16_t(r.x), int16_t(r.y), x_->depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          x_->segment, 0);
    }
    // Its reply comes once the server has handled the puts before it.
    x_->fence = xcb_get_input_focus(x_->c).sequence;
    x_->putPending = true;
    xcb_flush(x_->c);
    return true;
}

void X11PanelPresenter::Present(const Framebuffer& pixels, const std::vector<PixelRect>& rects) {
    if (!Put(pixels, rects)) widget_.update(PanelRegion(rects));
}

bool X11PanelPresenter::eventFilter(QObject* watched, QEvent* event) {
    // Qt answers an expose from its backing store when nothing is due to be
    // painted, and that store lacks what was put here: paint it all again.
    if (event->type() == QEvent::Expose) widget_.update();
    return QObject::eventFilter(watched, event);
}

}  // namespace glint
