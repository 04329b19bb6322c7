// SPDX-License-Identifier: MIT
#include "output_settings.h"

#include <algorithm>

namespace glint {

namespace {

constexpr int kMaxPort = 65535;

int PortOr(int32_t port, int def) { return port >= 1 && port <= kMaxPort ? port : def; }

}  // namespace

OutputSettings LoadOutputSettings(const ProfileStore& store) {
    OutputSettings s;
    s.DdpHost = store.GetString(kSectionOutput, "DdpHost", "");
    s.DdpPort = PortOr(store.GetInt(kSectionOutput, "DdpPort", kDefaultDdpPort), kDefaultDdpPort);
    s.FlaschenHost = store.GetString(kSectionOutput, "FlaschenHost", "");
    s.FlaschenPort = PortOr(store.GetInt(kSectionOutput, "FlaschenPort", kDefaultFlaschenPort),
                            kDefaultFlaschenPort);
    s.Brightness = std::clamp<int32_t>(store.GetInt(kSectionOutput, "Brightness", kMaxBrightness),
                                       0, kMaxBrightness);
    s.Layout = store.GetInt(kSectionOutput, "Layout", kLayoutRows) == kLayoutSerpentine
                   ? kLayoutSerpentine
                   : kLayoutRows;
    s.UnlitBlack = store.GetInt(kSectionOutput, "UnlitBlack", 1) != 0 ? 1 : 0;
    return s;
}

}  // namespace glint
