// SPDX-License-Identifier: MIT
#include "gif_export.h"

#include <gif_lib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "atomic_file.h"

namespace glint {
namespace {

int Append(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// The Netscape extension that makes viewers loop: count 0, for ever.
bool PutLooping(GifFileType* gif) {
    static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof kApp, kApp) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof kLoop, kLoop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// The GIF's palette: the picture's three and the transparent index of the
// frames after the first.
enum : GifByteType { kGifKeep = 3 };

// The pixel rectangle of the dots that differ between two screens; empty
// (width 0) when none does.
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};
Rect Changed(const AniScreen& before, const AniScreen& now, int scale) {
    int c0 = kAniColumns, c1 = -1;
    uint32_t rows = 0;
    for (int c = 0; c < kAniColumns; ++c) {
        const uint32_t x = before[size_t(c)] ^ now[size_t(c)];
        if (!x) continue;
        c0 = std::min(c0, c);
        c1 = c;
        rows |= x;
    }
    if (c1 < 0) return {};
    const int r0 = std::countl_zero(rows), r1 = kAniRows - 1 - std::countr_zero(rows);
    return {c0 * scale, r0 * scale, (c1 - c0 + 1) * scale, (r1 - r0 + 1) * scale};
}

bool PutControl(GifFileType* gif, int delayCs, bool keepsPixels) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delayCs;
    gcb.TransparentColor = keepsPixels ? kGifKeep : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof ext, ext) == GIF_OK;
}

// The whole first frame.
bool PutFirst(GifFileType* gif, const IndexedPicture& pic, int delayCs) {
    if (!PutControl(gif, delayCs, false)) return false;
    if (EGifPutImageDesc(gif, 0, 0, pic.width, pic.height, false, nullptr) != GIF_OK) return false;
    std::vector<GifPixelType> row(size_t(pic.width));
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) row[size_t(x)] = pic.pixels[size_t(y) * pic.width + x];
        if (EGifPutLine(gif, row.data(), pic.width) != GIF_OK) return false;
    }
    return true;
}

// A later frame: the changed rectangle, what stays the same transparent. A
// frame that changes nothing is one transparent pixel, so that it still
// counts and keeps its time.
bool PutChange(GifFileType* gif, const IndexedPicture& before, const IndexedPicture& now, Rect r,
               int delayCs) {
    if (!PutControl(gif, delayCs, true)) return false;
    if (r.width == 0) r = {0, 0, 1, 1};
    if (EGifPutImageDesc(gif, r.left, r.top, r.width, r.height, false, nullptr) != GIF_OK)
        return false;
    std::vector<GifPixelType> row(size_t(r.width));
    for (int y = r.top; y < r.top + r.height; ++y) {
        for (int x = r.left; x < r.left + r.width; ++x) {
            const size_t i = size_t(y) * now.width + x;
            row[size_t(x - r.left)] =
                now.pixels[i] == before.pixels[i] ? GifByteType(kGifKeep) : now.pixels[i];
        }
        if (EGifPutLine(gif, row.data(), r.width) != GIF_OK) return false;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeAnimatedGif(std::span<const AniScreen> screens,
                                       const PictureStyle& style, int frameMs) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    if (!gif) return {};
    EGifSetGifVersion(gif, true);
    const int delayCs = (std::clamp(frameMs, kMinGifFrameMs, kMaxGifFrameMs) + 5) / 10;
    const AniScreen blank{};
    const std::span<const AniScreen> all = screens.empty() ? std::span(&blank, 1) : screens;
    IndexedPicture shown = DrawScreen(all[0], style);
    auto colour = [](uint32_t rgb) {
        return GifColorType{GifByteType(rgb >> 16), GifByteType(rgb >> 8), GifByteType(rgb)};
    };
    const GifColorType colours[4] = {colour(shown.palette[kPictureBlack]),
                                     colour(shown.palette[kPictureLit]),
                                     colour(shown.palette[kPictureGap]), colour(0)};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    bool ok = map &&
              EGifPutScreenDesc(gif, shown.width, shown.height, 2, kPictureBlack, map) == GIF_OK &&
              PutLooping(gif);
    GifFreeMapObject(map);
    ok = ok && PutFirst(gif, shown, delayCs);
    for (size_t i = 1; ok && i < all.size(); ++i) {
        IndexedPicture next = DrawScreen(all[i], style);
        ok = PutChange(gif, shown, next, Changed(all[i - 1], all[i], shown.width / kAniColumns),
                       delayCs);
        shown = std::move(next);
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    if (!ok) out.clear();
    return out;
}

bool WriteAnimatedGif(const std::string& path, std::span<const AniScreen> screens,
                      const PictureStyle& style, int frameMs) {
    const std::vector<uint8_t> bytes = EncodeAnimatedGif(screens, style, frameMs);
    if (bytes.empty()) {
        errno = ENOMEM;
        return false;
    }
    return WriteFileAtomically(path, std::span<const uint8_t>(bytes));
}

}  // namespace glint
