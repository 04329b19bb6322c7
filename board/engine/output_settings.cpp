// SPDX-License-Identifier: MIT
#include "output_settings.h"

#include <algorithm>

namespace glint {

namespace {

// Builds an OutputSettings from the stored section, repairing each number on its own so that one
// bad entry leaves the others as stored.
constexpr int kMaxPort = 65535;

// Falls back instead of clamping: 0 or 70000 gives def, while 65535 is kept.
int PortOr(int32_t port, int def) { return port >= 1 && port <= kMaxPort ? port : def; }

}  // namespace

OutputSettings LoadOutputSettings(const OwnSettings& store) {
    OutputSettings s;
    s.DdpHost = store.TextOr(kSectionOutput, "DdpHost", "");
    s.DdpPort = PortOr(store.IntOr(kSectionOutput, "DdpPort", kDefaultDdpPort), kDefaultDdpPort);
    s.FlaschenHost = store.TextOr(kSectionOutput, "FlaschenHost", "");
    s.FlaschenPort = PortOr(store.IntOr(kSectionOutput, "FlaschenPort", kDefaultFlaschenPort),
                            kDefaultFlaschenPort);
    // Clamped, unlike the ports: 300 becomes 255 and -5 becomes 0, not the default.
    s.Brightness = std::clamp<int32_t>(store.IntOr(kSectionOutput, "Brightness", kMaxBrightness), 0,
                                       kMaxBrightness);
    s.Layout = store.IntOr(kSectionOutput, "Layout", kLayoutRows) == kLayoutSerpentine
                   ? kLayoutSerpentine
                   : kLayoutRows;
    s.UnlitBlack = store.FlagOr(kSectionOutput, "UnlitBlack", true);
    return s;
}

}  // namespace glint
