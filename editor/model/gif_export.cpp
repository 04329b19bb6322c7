// SPDX-License-Identifier: MIT
#include "gif_export.h"

#include <gif_lib.h>

#include <algorithm>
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

bool PutFrame(GifFileType* gif, const IndexedPicture& pic, int delayCs) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delayCs;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof ext, ext) != GIF_OK) return false;
    if (EGifPutImageDesc(gif, 0, 0, pic.width, pic.height, false, nullptr) != GIF_OK) return false;
    std::vector<GifPixelType> row(size_t(pic.width));
    for (int y = 0; y < pic.height; ++y) {
        std::copy_n(pic.pixels.begin() + ptrdiff_t(size_t(y) * pic.width), pic.width, row.begin());
        if (EGifPutLine(gif, row.data(), pic.width) != GIF_OK) return false;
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
    const IndexedPicture first = DrawScreen(screens.empty() ? blank : screens[0], style);
    GifColorType colours[4] = {};  // a power of two: the palette's three and a spare black
    for (size_t i = 0; i < first.palette.size() && i < 4; ++i)
        colours[i] = {GifByteType(first.palette[i] >> 16), GifByteType(first.palette[i] >> 8),
                      GifByteType(first.palette[i])};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    bool ok = map && EGifPutScreenDesc(gif, first.width, first.height, 2, 0, map) == GIF_OK &&
              PutLooping(gif);
    GifFreeMapObject(map);
    for (size_t i = 0; ok && i < std::max<size_t>(1, screens.size()); ++i)
        ok = PutFrame(gif, i == 0 ? first : DrawScreen(screens[i], style), delayCs);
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
