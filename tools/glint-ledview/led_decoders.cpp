// SPDX-License-Identifier: MIT
#include "led_decoders.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>

#include "ddp_encoder.h"

namespace glint {

namespace {

// Decodes untrimmed UDP payloads of two LED protocols into RGB pictures, checking each length
// before the bytes it covers are read. DDP data gathers in a buffer over several packets and
// reaches the picture on a push, while a FlaschenTaschen image is complete in one datagram and is
// drawn at once. PpmReader walks the text parts of the latter, its header and its footer, and
// picks up a placement comment on the way.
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
    // Keeps a pointer to the bytes without copying, so they must outlive the reader.
    PpmReader(const uint8_t* data, size_t size) : d_(data), size_(size) {}
    size_t at = 0;
    std::optional<int> ftX, ftY;

    void SkipSpaceAndComments() {
        while (at < size_) {
            if (d_[at] == '#') {
                const size_t start = at;
                while (at < size_ && d_[at] != '\n') ++at;
                // The view runs from the "#" up to the line end, which the next turn of the loop
                // skips as space.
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
        // Nine digits at most keep v within int (999999999); a tenth digit left over makes the
        // number fail below.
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
        // A second reader over the rest of the comment keeps this one's position untouched.
        PpmReader r(reinterpret_cast<const uint8_t*>(comment.data()) + kTag.size(),
                    comment.size() - kTag.size());
        const auto x = r.Number(true), y = r.Number(true);
        // Both numbers or neither; a later valid comment replaces an earlier one.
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
    // A timecode sits between header and data, pushing the data back 4 bytes.
    const size_t header = kDdpHeaderBytes + ((p[0] & kDdpTimecode) ? kDdpTimecodeBytes : 0);
    // Big-endian byte offset: 00 00 01 2C gives 300, the red of dot 100.
    const size_t offset = size_t(p[4]) << 24 | size_t(p[5]) << 16 | size_t(p[6]) << 8 | p[7];
    const size_t length = size_t(p[8]) << 8 | p[9];
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (size < header || size - header < length) return LedFeed::Malformed;
    // Data past the display belongs to a longer strip: keep what fits.
    if (offset < buffer_.rgb.size())
        std::copy_n(p + header, std::min(length, buffer_.rgb.size() - offset),
                    buffer_.rgb.begin() + offset);
    // The buffer is kept after a push, so bytes that are not sent again hold their last value in
    // the next picture.
    if (!(p[0] & kDdpPush)) return LedFeed::Stored;
    picture_.rgb = buffer_.rgb;
    return LedFeed::Shown;
}

LedFeed DrawFlaschenDatagram(const uint8_t* data, size_t size, LedPicture& picture) {
    if (size < 2 || data[0] != 'P' || data[1] != '6') return LedFeed::Malformed;
    PpmReader r(data, size);
    r.at = 2;
    // The three are read in this order, as declarators in one declaration are evaluated left to
    // right.
    const auto width = r.Number(false), height = r.Number(false), maxval = r.Number(false);
    if (!width || !height || !maxval || *width < 1 || *height < 1 || *maxval < 1 ||
        *maxval > kMaxBrightness || r.at >= size || !PpmReader::IsSpace(data[r.at]))
        return LedFeed::Malformed;
    const size_t raster = r.at + 1;  // one whitespace byte ends the header
    const size_t rowBytes = size_t(*width) * kLedChannels;
    // Dividing the bytes left avoids a height times row size product that could overflow; a raster
    // cut short is refused before any dot is drawn.
    if (size_t(*height) > (size - raster) / rowBytes) return LedFeed::Malformed;
    int x = r.ftX.value_or(0), y = r.ftY.value_or(0);
    // An "x y z" footer after the pixels places the image too.
    PpmReader footer(data, size);
    footer.at = raster + rowBytes * size_t(*height);
    // A complete footer overrides the header's placement; with one number or none, that placement
    // stands.
    if (const auto fx = footer.Number(true), fy = footer.Number(true); fx && fy) x = *fx, y = *fy;

    for (int row = 0; row < *height; ++row) {
        // May be negative or past the bottom: an image at y = -2 loses its first two rows and
        // draws the rest.
        const int to = y + row;
        if (to < 0 || to >= picture.height) continue;
        for (int c = 0; c < *width; ++c) {
            const int column = x + c;
            if (column < 0 || column >= picture.width) continue;
            const uint8_t* from = data + raster + size_t(row) * rowBytes + size_t(c) * kLedChannels;
            uint8_t* dot = &picture.rgb[(size_t(to) * picture.width + column) * kLedChannels];
            // Scales to full brightness, rounding to nearest: with kMaxBrightness 255 and maxval
            // 100, a sample of 50 gives (12750 + 50) / 100 = 128. Samples above maxval are first
            // cut to it, so the result fits a byte.
            for (int ch = 0; ch < kLedChannels; ++ch)
                dot[ch] = uint8_t(
                    (std::min<int>(from[ch], *maxval) * kMaxBrightness + *maxval / 2) / *maxval);
        }
    }
    return LedFeed::Shown;
}

}  // namespace glint
