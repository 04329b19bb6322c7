// SPDX-License-Identifier: MIT
#include "web_settings.h"

namespace glint {

WebSettings LoadWebSettings(const OwnSettings& store) {
    WebSettings s;
    const int port = store.IntOr(kSectionWeb, "Port", 0);
    s.Port = port >= 0 && port <= 65535 ? port : 0;
    s.Listen = store.TextOr(kSectionWeb, "Listen", "");
    return s;
}

}  // namespace glint
