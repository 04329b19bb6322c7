#include "led_output.h"

#include <algorithm>
#include <charconv>

namespace glint {

namespace {

constexpr int kMaxPort = 65535;

int PortOr(int32_t port, int def) { return port >= 1 && port <= kMaxPort ? port : def; }

std::optional<int> ParsePort(std::string_view text) {
    int port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (port < 1 || port > kMaxPort) return std::nullopt;
    return port;
}

void PutRgb(LedFrame& f, size_t at, Rgb rgb) {
    f[at] = uint8_t(rgb >> 16);
    f[at + 1] = uint8_t(rgb >> 8);
    f[at + 2] = uint8_t(rgb);
}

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

std::optional<HostPort> ParseHostPort(std::string_view text, int defaultPort) {
    HostPort out{std::string(text), defaultPort};
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        out.host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            const auto port = ParsePort(rest.substr(1));
            if (!port) return std::nullopt;
            out.port = *port;
        }
    } else if (const size_t colon = text.find(':');
               colon != std::string_view::npos &&
               text.find(':', colon + 1) == std::string_view::npos) {
        // Exactly one colon: HOST:PORT. More than one is a bare IPv6 address.
        out.host = std::string(text.substr(0, colon));
        const auto port = ParsePort(text.substr(colon + 1));
        if (!port) return std::nullopt;
        out.port = *port;
    }
    if (out.host.empty()) return std::nullopt;
    return out;
}

bool ShownLedFrame(const DisplayState& d, const PanelColours& colours, const PaintParams& params,
                   bool unlitBlack, LedFrame& out) {
    if (d.DisplayKind == kKindComment && !params.paintCommentKind) return false;
    LedFrame frame{};
    for (int c = 0; c < kPanelColumns; ++c) {
        BandWords w{};
        if (!ShownBandWords(d, c, w)) return false;
        const uint16_t words[2] = {w.upper, w.lower};
        const Strip strips[2] = {w.upperStrip, w.lowerStrip};
        for (int band = 0; band < 2; ++band) {
            const StripPalette& p = colours.strips[strips[band]];
            const Rgb lit = ShownColour(p.lit, params.systemWindowColour);
            const Rgb unlit = unlitBlack ? 0 : ShownColour(p.unlit, params.systemWindowColour);
            for (int bit = 0; bit < 16; ++bit) {
                const int row = band * 16 + bit;
                const bool on = (words[band] >> (15 - bit)) & 1;
                PutRgb(frame, (size_t(row) * kPanelColumns + c) * kLedChannels, on ? lit : unlit);
            }
        }
    }
    out = frame;
    return true;
}

LedFrame ArrangeLedFrame(const LedFrame& frame, int brightness, LedLayout layout) {
    const int b = std::clamp(brightness, 0, kMaxBrightness);
    LedFrame out{};
    for (int row = 0; row < kPanelRows; ++row) {
        const bool reversed = layout == kLayoutSerpentine && row % 2 == 1;
        for (int c = 0; c < kPanelColumns; ++c) {
            const int toColumn = reversed ? kPanelColumns - 1 - c : c;
            const size_t from = (size_t(row) * kPanelColumns + c) * kLedChannels;
            const size_t to = (size_t(row) * kPanelColumns + toColumn) * kLedChannels;
            for (int ch = 0; ch < kLedChannels; ++ch)
                out[to + ch] =
                    uint8_t((frame[from + ch] * b + kMaxBrightness / 2) / kMaxBrightness);
        }
    }
    return out;
}

std::vector<std::vector<uint8_t>> EncodeDdpFrame(const LedFrame& pixels, uint8_t sequence) {
    std::vector<std::vector<uint8_t>> packets;
    for (size_t offset = 0; offset < pixels.size(); offset += kDdpMaxData) {
        const size_t length = std::min<size_t>(kDdpMaxData, pixels.size() - offset);
        const bool last = offset + length == pixels.size();
        std::vector<uint8_t> p(kDdpHeaderBytes + length);
        p[0] = uint8_t(kDdpVersion1 | (last ? kDdpPush : 0));
        p[1] = uint8_t(sequence & 0x0F);
        p[2] = kDdpTypeRgb8;
        p[3] = kDdpDefaultOutput;
        // Offset and length are big-endian, counted in bytes.
        p[4] = uint8_t(offset >> 24);
        p[5] = uint8_t(offset >> 16);
        p[6] = uint8_t(offset >> 8);
        p[7] = uint8_t(offset);
        p[8] = uint8_t(length >> 8);
        p[9] = uint8_t(length);
        std::copy_n(pixels.begin() + offset, length, p.begin() + kDdpHeaderBytes);
        packets.push_back(std::move(p));
    }
    return packets;
}

std::vector<uint8_t> EncodeFlaschenFrame(const LedFrame& pixels) {
    const std::string header =
        "P6\n" + std::to_string(kPanelColumns) + " " + std::to_string(kPanelRows) + "\n255\n";
    std::vector<uint8_t> out(header.size() + pixels.size());
    std::copy(header.begin(), header.end(), out.begin());
    std::copy(pixels.begin(), pixels.end(), out.begin() + header.size());
    return out;
}

}  // namespace glint
