// SPDX-License-Identifier: MIT
#include "gif_import.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "editor_files.h"

namespace glint {
namespace {

struct Source {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* to, int length) {
    auto* src = static_cast<Source*>(gif->UserData);
    const size_t n = std::min(size_t(std::max(length, 0)), src->bytes.size() - src->at);
    // An empty input has no data pointer, and memcpy may not be given one.
    if (n > 0) std::memcpy(to, src->bytes.data() + src->at, n);
    src->at += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

constexpr int kTransparent = -1;

// One frame shrunk (or grown) into the 48 x 32 screen: a luminance per dot,
// kTransparent where the picture has nothing.
using ScaledFrame = std::array<int, kAniColumns * kAniRows>;

ScaledFrame Scale(const std::vector<int16_t>& canvas, int w, int h) {
    ScaledFrame out;
    out.fill(kTransparent);
    const double f = std::min(double(kAniColumns) / w, double(kAniRows) / h);
    const int tw = std::clamp(int(w * f + 0.5), 1, kAniColumns);
    const int th = std::clamp(int(h * f + 0.5), 1, kAniRows);
    const int ox = (kAniColumns - tw) / 2, oy = (kAniRows - th) / 2;
    for (int ty = 0; ty < th; ++ty) {
        const int y0 = int(int64_t(ty) * h / th);
        const int y1 = std::max(y0 + 1, int(int64_t(ty + 1) * h / th));
        for (int tx = 0; tx < tw; ++tx) {
            const int x0 = int(int64_t(tx) * w / tw);
            const int x1 = std::max(x0 + 1, int(int64_t(tx + 1) * w / tw));
            int64_t sum = 0, opaque = 0, all = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const int v = canvas[size_t(y) * w + x];
                    ++all;
                    if (v == kTransparent) continue;
                    sum += v;
                    ++opaque;
                }
            // A dot is picture when at least half of what it covers is.
            if (opaque * 2 >= all && opaque > 0)
                out[size_t(oy + ty) * kAniColumns + ox + tx] = int(sum / opaque);
        }
    }
    return out;
}

std::vector<AniScreen> Threshold(const std::vector<ScaledFrame>& frames) {
    int lo = 255, hi = 0;
    int64_t sum = 0, n = 0;
    for (const ScaledFrame& f : frames)
        for (int v : f) {
            if (v == kTransparent) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
            ++n;
        }
    std::vector<AniScreen> screens(frames.size(), AniScreen{});
    if (n == 0 || lo == hi) return screens;  // nothing stands out
    const double middle = (lo + hi) / 2.0;
    const bool darkOnLight = double(sum) / double(n) > middle;
    for (size_t i = 0; i < frames.size(); ++i)
        for (int r = 0; r < kAniRows; ++r)
            for (int c = 0; c < kAniColumns; ++c) {
                const int v = frames[i][size_t(r) * kAniColumns + c];
                if (v == kTransparent) continue;
                if (darkOnLight ? v < middle : v > middle) screens[i][c] |= kAniTopRow >> r;
            }
    return screens;
}

int Luminance(const GifColorType& c) { return PixelLuminance(c.Red, c.Green, c.Blue); }

// Reads one image's pixels into the canvas (clipped to it), as the frame's
// graphics control says. False when the data is cut short or damaged.
bool ReadImage(GifFileType* gif, std::vector<int16_t>& canvas, int cw, int ch,
               const GraphicsControlBlock& gcb) {
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0) return false;
    if (d.Width > kGifMaxSide || d.Height > kGifMaxSide) return false;
    std::vector<GifPixelType> line(size_t(d.Width));
    // Interlaced rows come in four passes.
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
        for (int row = start; row < d.Height; row += step) {
            if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) return false;
            const int y = d.Top + row;
            if (y < 0 || y >= ch) continue;
            for (int col = 0; col < d.Width; ++col) {
                const int x = d.Left + col;
                if (x < 0 || x >= cw) continue;
                const int index = line[size_t(col)];
                if (index == gcb.TransparentColor) continue;
                // An index past the palette is nothing a viewer could show.
                canvas[size_t(y) * cw + x] =
                    index < map->ColorCount ? int16_t(Luminance(map->Colors[index])) : kTransparent;
            }
        }
    }
    return true;
}

void Dispose(std::vector<int16_t>& canvas, const std::vector<int16_t>& before, int cw, int ch,
             const GifImageDesc& d, int mode) {
    if (mode == DISPOSE_PREVIOUS) {
        canvas = before;
        return;
    }
    if (mode != DISPOSE_BACKGROUND) return;
    for (int y = std::max(0, d.Top); y < std::min(ch, d.Top + d.Height); ++y)
        for (int x = std::max(0, d.Left); x < std::min(cw, d.Left + d.Width); ++x)
            canvas[size_t(y) * cw + x] = kTransparent;
}

}  // namespace

GifReadResult DecodeGifScreens(std::span<const uint8_t> bytes) {
    GifReadResult result;
    if (bytes.size() > kGifMaxFileBytes) {
        result.status = GifReadStatus::TooLarge;
        return result;
    }
    Source source{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadBytes, &error));
    if (!gif) return result;
    const int cw = gif->SWidth, ch = gif->SHeight;
    if (cw <= 0 || ch <= 0) return result;
    if (cw > kGifMaxSide || ch > kGifMaxSide || uint64_t(cw) * uint64_t(ch) > kGifMaxCanvasPixels) {
        result.status = GifReadStatus::TooLarge;
        return result;
    }
    std::vector<int16_t> canvas(size_t(cw) * ch, kTransparent), before;
    std::vector<ScaledFrame> frames;
    GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, 0, NO_TRANSPARENT_COLOR};
    uint64_t work = 0;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK) {
            // A file cut short between frames still holds the frames before.
            if (frames.empty()) return result;
            break;
        }
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) != GIF_OK) return result;
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 &&
                DGifExtensionToGCB(ext[0], ext + 1, &gcb) != GIF_OK)
                return result;
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) != GIF_OK) return result;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) return result;
        if (DGifGetImageDesc(gif.get()) != GIF_OK) return result;
        if (frames.size() >= size_t(kAniMaxScreens)) {
            result.status = GifReadStatus::TooMany;
            return result;
        }
        work += uint64_t(cw) * ch + uint64_t(std::max(gif->Image.Width, 0)) *
                                        uint64_t(std::max(gif->Image.Height, 0));
        if (work > kGifMaxWork) {
            result.status = GifReadStatus::TooLarge;
            return result;
        }
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) before = canvas;
        if (!ReadImage(gif.get(), canvas, cw, ch, gcb)) return result;
        frames.push_back(Scale(canvas, cw, ch));
        Dispose(canvas, before, cw, ch, gif->Image, gcb.DisposalMode);
        // A graphics control belongs to the one image after it.
        gcb = {DISPOSE_DO_NOT, false, 0, NO_TRANSPARENT_COLOR};
    }
    if (frames.empty()) return result;
    result.screens = Threshold(frames);
    result.status = GifReadStatus::Ok;
    return result;
}

int PixelLuminance(int red, int green, int blue) {
    return (299 * red + 587 * green + 114 * blue) / 1000;
}

AniScreen ScreenFromLuminance(std::span<const int16_t> pixels, int width, int height) {
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return {};
    const std::vector<int16_t> canvas(pixels.begin(), pixels.begin() + size_t(width) * height);
    return Threshold({Scale(canvas, width, height)}).front();
}

GifReadResult ReadGifScreens(const std::string& path) {
    FileRead read = ReadFileStart(path, kGifMaxFileBytes);
    if (!read.ok) return {};
    if (read.size > kGifMaxFileBytes) return {GifReadStatus::TooLarge, {}};
    return DecodeGifScreens(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size()));
}

std::string GifRefusalText(GifReadStatus status, const std::string& path) {
    switch (status) {
        case GifReadStatus::Ok:
            return {};
        case GifReadStatus::NotGif:
            return path + kGifUnreadableText;
        case GifReadStatus::TooLarge:
            return path + kGifTooLargeText;
        case GifReadStatus::TooMany:
            return kScreenLimitText;
    }
    return {};
}

bool InsertScreensAfterCurrent(EditorState& s, EditorHost& host,
                               const std::vector<AniScreen>& screens) {
    s.previewOffset = 0;
    ScreenBuffer& b = ActiveBuffer(s);
    const int n = int(screens.size());
    if (n == 0) return false;
    if (b.count + n > kAniMaxScreens) {
        ShowLimitError(host);
        return false;
    }
    // Screens after the current one move back by n.
    std::move_backward(b.screens.begin() + s.current, b.screens.begin() + b.count,
                       b.screens.begin() + b.count + n);
    std::copy(screens.begin(), screens.end(), b.screens.begin() + s.current);
    b.count += n;
    b.shownCount = b.count;
    s.current += 1;
    b.remembered = s.current;
    s.navMax = b.count;
    s.navPos = s.current;
    UpdateForm(s, host);
    host.RepaintGrid();
    s.modified = true;
    return true;
}

bool ImportGifFile(EditorState& s, EditorHost& host, const std::string& path) {
    const GifReadResult read = ReadGifScreens(path);
    if (read.status == GifReadStatus::TooMany) {
        ShowLimitError(host);
        return false;
    }
    if (read.status != GifReadStatus::Ok) {
        host.ShowWarning(GifRefusalText(read.status, path), kEditorErrorCaption);
        return false;
    }
    return InsertScreensAfterCurrent(s, host, read.screens);
}

bool ImportGif(EditorState& s, EditorHost& host) {
    std::string path;
    if (!host.AskOpenFileName(kGifFilter, kGifExtension, path)) return false;
    return ImportGifFile(s, host, path);
}

}  // namespace glint
