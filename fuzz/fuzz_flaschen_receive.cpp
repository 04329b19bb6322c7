// SPDX-License-Identifier: MIT
// FlaschenTaschen datagrams as glint-ledview receives them. Each input is
// drawn twice: as it is, onto a display sized by its first two bytes (a
// datagram that is refused leaves the picture as it was); and as the seed of
// a well-formed image (any size, maxval and placement, by "#FT:" comment or
// footer) whose picture is worked out here dot by dot. Last, a frame the board
// sends shows exactly.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "flaschen_encoder.h"
#include "led_decoders.h"

namespace {

using glint::LedFeed;
using glint::LedPicture;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Every dot different, so a dot drawn in the wrong place shows.
LedPicture Patterned(int width, int height) {
    LedPicture p(width, height);
    for (size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = uint8_t(i * 7 + 3);
    return p;
}

// Reads the input as a stream of bytes, repeating it, zeros when empty.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Next() { return size == 0 ? 0 : data[at++ % size]; }
};

void WellFormedImageShows(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    const int width = 1 + in.Next() % 60, height = 1 + in.Next() % 40;
    const int maxval = 1 + in.Next() % 255;
    const int x = int(in.Next()) - 128, y = int(in.Next()) - 128;
    const uint8_t style = in.Next();
    const bool comment = style & 1, footer = style & 2;
    // Placed by the footer when there is one, else by the comment, else at 0 0.
    const int placedX = footer ? x : comment ? x : 0, placedY = footer ? y : comment ? y : 0;

    std::string header = "P6";
    header += (style & 4) ? "\n# made by the fuzzer\n" : " ";
    if (comment) header += "#FT: " + std::to_string(x) + " " + std::to_string(y) + " 3\n";
    header += std::to_string(width) + ((style & 8) ? "\t" : " ") + std::to_string(height) + "\n" +
              std::to_string(maxval) + "\n";
    std::vector<uint8_t> datagram(header.begin(), header.end());
    std::vector<uint8_t> pixels(size_t(width) * height * glint::kLedChannels);
    for (uint8_t& b : pixels) b = in.Next();
    datagram.insert(datagram.end(), pixels.begin(), pixels.end());
    if (footer) {
        const std::string text = std::to_string(x) + " " + std::to_string(y) + " 7\n";
        datagram.insert(datagram.end(), text.begin(), text.end());
    }

    LedPicture picture = Patterned(glint::kPanelColumns, glint::kPanelRows);
    LedPicture expected = picture;
    Check(glint::DrawFlaschenDatagram(datagram.data(), datagram.size(), picture) == LedFeed::Shown);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const int tx = placedX + column, ty = placedY + row;
            if (tx < 0 || ty < 0 || tx >= expected.width || ty >= expected.height) continue;
            for (int ch = 0; ch < glint::kLedChannels; ++ch) {
                // Scaled to 0..255, rounded half up; values past maxval count as maxval.
                const int v = std::min<int>(
                    pixels[(size_t(row) * width + column) * glint::kLedChannels + ch], maxval);
                expected.rgb[(size_t(ty) * expected.width + tx) * glint::kLedChannels + ch] =
                    uint8_t((2 * v * 255 + maxval) / (2 * maxval));
            }
        }
    Check(picture.rgb == expected.rgb);
}

void SentFrameShows(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    glint::LedFrame frame{};
    for (uint8_t& b : frame) b = in.Next();
    const std::vector<uint8_t> datagram = glint::EncodeFlaschenFrame(frame);
    LedPicture picture = Patterned(glint::kPanelColumns, glint::kPanelRows);
    Check(glint::DrawFlaschenDatagram(datagram.data(), datagram.size(), picture) == LedFeed::Shown);
    Check(std::equal(picture.rgb.begin(), picture.rgb.end(), frame.begin(), frame.end()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    LedPicture picture = Patterned(1 + data[0] % 96, 1 + data[1] % 64);
    const LedPicture before = picture;
    const LedFeed fed = glint::DrawFlaschenDatagram(data + 2, size - 2, picture);
    Check(fed == LedFeed::Shown || fed == LedFeed::Malformed);
    Check(picture.width == before.width && picture.height == before.height &&
          picture.rgb.size() == before.rgb.size());
    if (fed == LedFeed::Malformed) Check(picture.rgb == before.rgb);
    if (fed == LedFeed::Shown) Check(size >= 4 && data[2] == 'P' && data[3] == '6');

    WellFormedImageShows(data + 2, size - 2);
    SentFrameShows(data + 2, size - 2);
    return 0;
}
