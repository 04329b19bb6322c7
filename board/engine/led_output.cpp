// SPDX-License-Identifier: MIT
#include "led_output.h"

#include <algorithm>
#include <charconv>
#include <iterator>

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

// Every channel value scaled by brightness / 255, rounded.
BrightnessScale ScaleForBrightness(int brightness) {
    const int b = std::clamp(brightness, 0, kMaxBrightness);
    BrightnessScale scaled{};
    for (int v = 0; v < 256; ++v)
        scaled[size_t(v)] = uint8_t((v * b + kMaxBrightness / 2) / kMaxBrightness);
    return scaled;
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
    // A fresh builder writes every dot: its first frame is the frame from scratch.
    LedFrameBuilder builder(kMaxBrightness, unlitBlack);
    if (!builder.Update(d, colours, params)) return false;
    out = builder.Frame();
    return true;
}

LedFrame ArrangeLedFrame(const LedFrame& frame, int brightness, LedLayout layout) {
    const BrightnessScale scaled = ScaleForBrightness(brightness);
    LedFrame out{};
    for (size_t i = 0; i < frame.size(); ++i) out[i] = scaled[frame[i]];
    if (layout == kLayoutSerpentine) ReverseOddRows(out.data(), kPanelColumns, kPanelRows);
    return out;
}

void ReverseOddRows(uint8_t* rgb, int width, int height) {
    for (int row = 1; row < height; row += 2) {
        uint8_t* first = rgb + size_t(row) * width * kLedChannels;
        for (int l = 0, r = width - 1; l < r; ++l, --r)
            std::swap_ranges(first + size_t(l) * kLedChannels, first + size_t(l + 1) * kLedChannels,
                             first + size_t(r) * kLedChannels);
    }
}

LedFrameBuilder::LedFrameBuilder(int brightness, bool unlitBlack)
    : scaled_(ScaleForBrightness(brightness)), unlitBlack_(unlitBlack) {}

bool LedFrameBuilder::Update(const DisplayState& d, const PanelColours& colours,
                             const PaintParams& params) {
    if (d.DisplayKind == Kind::Comment && !params.paintCommentKind) return false;
    // Each strip's two colours, as shown and as sent, worked out once a frame.
    constexpr size_t kStrips = std::size(PanelColours{}.strips);
    Rgb lit[kStrips], unlit[kStrips];
    uint8_t litBytes[kStrips][kLedChannels], unlitBytes[kStrips][kLedChannels];
    for (size_t s = 0; s < kStrips; ++s) {
        lit[s] = ShownColour(colours.strips[s].lit, params.systemWindowColour);
        unlit[s] = unlitBlack_ ? 0 : ShownColour(colours.strips[s].unlit, params.systemWindowColour);
        for (int k = 0; k < kLedChannels; ++k) {
            const int shift = 8 * (kLedChannels - 1 - k);
            litBytes[s][k] = scaled_[(lit[s] >> shift) & 0xFF];
            unlitBytes[s][k] = scaled_[(unlit[s] >> shift) & 0xFF];
        }
    }
    constexpr size_t kRowBytes = size_t(kPanelColumns) * kLedChannels;
    uint8_t differs = 0;  // any byte of the frame changed
    for (int c = 0; c < kPanelColumns; ++c) {
        BandWords w{};
        if (!ShownBandWords(d, c, w)) return false;  // every column or none: the kind decides
        const size_t strips[2] = {size_t(w.upperStrip), size_t(w.lowerStrip)};
        const Column now{{w.upper, w.lower},
                         {lit[strips[0]], lit[strips[1]]},
                         {unlit[strips[0]], unlit[strips[1]]}};
        if (built_ && !whole_ && now == columns_[size_t(c)]) continue;
        columns_[size_t(c)] = now;
        // New words or colours may still give the same bytes (a colour no dot
        // of the column uses, brightness 0): only new bytes make a new frame.
        for (int band = 0; band < 2; ++band) {
            const uint8_t* on = litBytes[strips[band]];
            const uint8_t* off = unlitBytes[strips[band]];
            uint8_t* dot = &frame_[size_t(band * 16) * kRowBytes + size_t(c) * kLedChannels];
            for (int bit = 0; bit < 16; ++bit, dot += kRowBytes) {
                const uint8_t* bytes = (now.words[band] >> (15 - bit)) & 1 ? on : off;
                for (int k = 0; k < kLedChannels; ++k) {
                    differs |= uint8_t(dot[k] ^ bytes[k]);
                    dot[k] = bytes[k];
                }
            }
        }
    }
    const bool changed = differs != 0 || !built_;
    built_ = true;
    whole_ = false;
    return changed;
}

void LedFrameBuilder::SetUnlit(const PanelColours& colours, const PaintParams& params) {
    const Rgb unlit =
        unlitBlack_ ? 0 : ShownColour(colours.strips[DotStripMain].unlit, params.systemWindowColour);
    for (size_t i = 0; i < frame_.size(); i += kLedChannels)
        for (int k = 0; k < kLedChannels; ++k)
            frame_[i + size_t(k)] = scaled_[(unlit >> (8 * (kLedChannels - 1 - k))) & 0xFF];
    built_ = true;
    whole_ = true;
}

void WriteDdpHeader(uint8_t* p, size_t offset, size_t length, bool last, uint8_t sequence) {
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
}

std::vector<std::vector<uint8_t>> EncodeDdpFrame(const LedFrame& pixels, uint8_t sequence) {
    std::vector<std::vector<uint8_t>> packets;
    for (size_t offset = 0; offset < pixels.size(); offset += kDdpMaxData) {
        const size_t length = std::min<size_t>(kDdpMaxData, pixels.size() - offset);
        std::vector<uint8_t> p(kDdpHeaderBytes + length);
        WriteDdpHeader(p.data(), offset, length, offset + length == pixels.size(), sequence);
        std::copy_n(pixels.begin() + offset, length, p.begin() + kDdpHeaderBytes);
        packets.push_back(std::move(p));
    }
    return packets;
}

std::vector<uint8_t> EncodeFlaschenFrame(const LedFrame& pixels) {
    const std::string_view header = kFlaschenHeader;
    std::vector<uint8_t> out(header.size() + pixels.size());
    std::copy(header.begin(), header.end(), out.begin());
    std::copy(pixels.begin(), pixels.end(), out.begin() + header.size());
    return out;
}

namespace {

constexpr uint8_t kDdpVersionMask = 0xC0;
constexpr uint8_t kDdpTimecode = 0x10;
constexpr uint8_t kDdpNotData = 0x0E;  // storage, reply and query packets
constexpr int kDdpTimecodeBytes = 4;
constexpr uint8_t kDdpTypeUndefined = 0x00;  // the display's own format: RGB 8-bit here
constexpr uint8_t kDdpAllOutputs = 255;

// Reads PPM header tokens: numbers, whitespace and "#" comments to the end of
// the line. A "#FT: x y z" comment places the image.
class PpmReader {
public:
    PpmReader(const uint8_t* data, size_t size) : d_(data), size_(size) {}
    size_t at = 0;
    std::optional<int> ftX, ftY;

    void SkipSpaceAndComments() {
        while (at < size_) {
            if (d_[at] == '#') {
                const size_t start = at;
                while (at < size_ && d_[at] != '\n') ++at;
                ReadPlacement(
                    std::string_view(reinterpret_cast<const char*>(d_ + start), at - start));
            } else if (IsSpace(d_[at])) {
                ++at;
            } else {
                break;
            }
        }
    }
    // A number of up to 9 digits, with a sign where allowed.
    std::optional<int> Number(bool signedOk) {
        SkipSpaceAndComments();
        bool negative = false;
        if (signedOk && at < size_ && (d_[at] == '-' || d_[at] == '+')) negative = d_[at++] == '-';
        int v = 0, digits = 0;
        for (; at < size_ && d_[at] >= '0' && d_[at] <= '9' && digits < 9; ++at, ++digits)
            v = v * 10 + (d_[at] - '0');
        if (digits == 0 || (at < size_ && d_[at] >= '0' && d_[at] <= '9')) return std::nullopt;
        return negative ? -v : v;
    }
    static bool IsSpace(uint8_t c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

private:
    void ReadPlacement(std::string_view comment) {
        constexpr std::string_view kTag = "#FT:";
        if (!comment.starts_with(kTag)) return;
        PpmReader r(reinterpret_cast<const uint8_t*>(comment.data()) + kTag.size(),
                    comment.size() - kTag.size());
        const auto x = r.Number(true), y = r.Number(true);
        if (x && y) ftX = x, ftY = y;
    }
    const uint8_t* d_;
    size_t size_;
};

}  // namespace

LedFeed DdpReceiver::Feed(const uint8_t* p, size_t size) {
    if (size < size_t(kDdpHeaderBytes) || (p[0] & kDdpVersionMask) != kDdpVersion1)
        return LedFeed::Malformed;
    if ((p[0] & kDdpNotData) || (p[3] != kDdpDefaultOutput && p[3] != kDdpAllOutputs) ||
        (p[2] != kDdpTypeRgb8 && p[2] != kDdpTypeUndefined))
        return LedFeed::Ignored;
    const size_t header = kDdpHeaderBytes + ((p[0] & kDdpTimecode) ? kDdpTimecodeBytes : 0);
    const size_t offset = size_t(p[4]) << 24 | size_t(p[5]) << 16 | size_t(p[6]) << 8 | p[7];
    const size_t length = size_t(p[8]) << 8 | p[9];
    if (size < header || size - header < length) return LedFeed::Malformed;
    // Data past the display belongs to a longer strip: keep what fits.
    if (offset < buffer_.rgb.size())
        std::copy_n(p + header, std::min(length, buffer_.rgb.size() - offset),
                    buffer_.rgb.begin() + offset);
    if (!(p[0] & kDdpPush)) return LedFeed::Stored;
    picture_.rgb = buffer_.rgb;
    return LedFeed::Shown;
}

LedFeed DrawFlaschenDatagram(const uint8_t* data, size_t size, LedPicture& picture) {
    if (size < 2 || data[0] != 'P' || data[1] != '6') return LedFeed::Malformed;
    PpmReader r(data, size);
    r.at = 2;
    const auto width = r.Number(false), height = r.Number(false), maxval = r.Number(false);
    if (!width || !height || !maxval || *width < 1 || *height < 1 || *maxval < 1 ||
        *maxval > kMaxBrightness || r.at >= size || !PpmReader::IsSpace(data[r.at]))
        return LedFeed::Malformed;
    const size_t raster = r.at + 1;  // one whitespace byte ends the header
    const size_t rowBytes = size_t(*width) * kLedChannels;
    if (size_t(*height) > (size - raster) / rowBytes) return LedFeed::Malformed;
    int x = r.ftX.value_or(0), y = r.ftY.value_or(0);
    // An "x y z" footer after the pixels places the image too.
    PpmReader footer(data, size);
    footer.at = raster + rowBytes * size_t(*height);
    if (const auto fx = footer.Number(true), fy = footer.Number(true); fx && fy) x = *fx, y = *fy;

    for (int row = 0; row < *height; ++row) {
        const int to = y + row;
        if (to < 0 || to >= picture.height) continue;
        for (int c = 0; c < *width; ++c) {
            const int column = x + c;
            if (column < 0 || column >= picture.width) continue;
            const uint8_t* from = data + raster + size_t(row) * rowBytes + size_t(c) * kLedChannels;
            uint8_t* dot = &picture.rgb[(size_t(to) * picture.width + column) * kLedChannels];
            for (int ch = 0; ch < kLedChannels; ++ch)
                dot[ch] = uint8_t(
                    (std::min<int>(from[ch], *maxval) * kMaxBrightness + *maxval / 2) / *maxval);
        }
    }
    return LedFeed::Shown;
}

}  // namespace glint
