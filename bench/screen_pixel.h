// SPDX-License-Identifier: MIT
// One pixel of the X display (DISPLAY) read through xcb, polled until it is
// or is not the lit colour: how a latency bench sees a dot change on the
// board's panel. The centre of dot (24, 16) of the fixed panel is the probe.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace glint::bench {

inline constexpr int kProbeX = 521, kProbeY = 396;
inline constexpr uint32_t kLitRed = 0xFF0000;  // colour code 2

class ScreenPixel {
public:
    ScreenPixel() : c_(xcb_connect(nullptr, nullptr), xcb_disconnect) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_.get())).data->root;
    }
    bool Ok() const { return !xcb_connection_has_error(c_.get()); }
    uint32_t Read() {
        std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> r(
            xcb_get_image_reply(c_.get(),
                                xcb_get_image(c_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, root_, kProbeX,
                                              kProbeY, 1, 1, ~0u),
                                nullptr),
            std::free);
        if (!r || xcb_get_image_data_length(r.get()) < 4) return 0;
        uint32_t v = 0;
        std::memcpy(&v, xcb_get_image_data(r.get()), 4);
        return v & 0xFFFFFF;
    }
    bool Lit() { return Read() == kLitRed; }
    // Polls until the dot is (or is not) lit; false after waitMs.
    bool WaitLit(bool lit, int waitMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (std::chrono::steady_clock::now() < until)
            if (Lit() == lit) return true;
        return false;
    }

private:
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> c_;
    xcb_window_t root_ = 0;
};

}  // namespace glint::bench
