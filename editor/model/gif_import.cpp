// SPDX-License-Identifier: MIT
#include "gif_import.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace glint {
namespace {

// Where giflib reads from: a span or a file, read from the start again for
// the second reading.
class Input {
public:
    virtual ~Input() = default;
    virtual size_t Read(uint8_t* to, size_t n) = 0;
    virtual bool Rewind() = 0;
};

class SpanInput final : public Input {
public:
    explicit SpanInput(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t Read(uint8_t* to, size_t n) override {
        n = std::min(n, bytes_.size() - at_);
        // An empty input has no data pointer, and memcpy may not be given one.
        if (n > 0) std::memcpy(to, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    bool Rewind() override {
        at_ = 0;
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

class FileInput final : public Input {
public:
    explicit FileInput(std::FILE* f) : f_(f) {}
    ~FileInput() override { std::fclose(f_); }
    size_t Read(uint8_t* to, size_t n) override { return std::fread(to, 1, n, f_); }
    bool Rewind() override { return std::fseek(f_, 0, SEEK_SET) == 0; }

private:
    std::FILE* f_;
};

int ReadBytes(GifFileType* gif, GifByteType* to, int length) {
    auto* in = static_cast<Input*>(gif->UserData);
    return length > 0 ? int(in->Read(to, size_t(length))) : 0;
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

int Luminance(const GifColorType& c) { return PixelLuminance(c.Red, c.Green, c.Blue); }

// The canvas scaled into the screen's dots, kept up to date pixel by pixel:
// each dot holds the sum and number of the opaque pixels it covers, so a frame
// costs its own area, not the canvas's. A canvas smaller than the screen grows
// instead (a pixel covers several dots) and is scaled whole, as it is tiny.
class DotScaler {
public:
    DotScaler(int w, int h) : w_(w), h_(h) {
        const double f = std::min(double(kAniColumns) / w, double(kAniRows) / h);
        tw_ = std::clamp(int(w * f + 0.5), 1, kAniColumns);
        th_ = std::clamp(int(h * f + 0.5), 1, kAniRows);
        ox_ = (kAniColumns - tw_) / 2;
        oy_ = (kAniRows - th_) / 2;
        shrinks_ = tw_ <= w && th_ <= h;
        if (!shrinks_) return;
        colDot_.resize(size_t(w));
        rowDot_.resize(size_t(h));
        for (int tx = 0; tx < tw_; ++tx)
            for (int x = X0(tx); x < X0(tx + 1); ++x) colDot_[size_t(x)] = uint8_t(ox_ + tx);
        for (int ty = 0; ty < th_; ++ty)
            for (int y = Y0(ty); y < Y0(ty + 1); ++y) rowDot_[size_t(y)] = uint8_t(oy_ + ty);
        for (int ty = 0; ty < th_; ++ty)
            for (int tx = 0; tx < tw_; ++tx)
                all_[size_t(oy_ + ty) * kAniColumns + ox_ + tx] =
                    (X0(tx + 1) - X0(tx)) * (Y0(ty + 1) - Y0(ty));
    }

    bool Shrinks() const { return shrinks_; }
    int RowDot(int y) const { return rowDot_[size_t(y)]; }

    // A pixel of row dot rowDot went from old to now (kGifClear: transparent).
    void Change(int rowDot, int x, int16_t old, int16_t now) {
        const size_t d = size_t(rowDot) * kAniColumns + colDot_[size_t(x)];
        if (old != kGifClear) {
            sum_[d] -= old;
            --opaque_[d];
        }
        if (now != kGifClear) {
            sum_[d] += now;
            ++opaque_[d];
        }
    }

    GifDots Dots(const std::vector<int16_t>& canvas) const {
        GifDots out;
        out.fill(kGifClear);
        for (int ty = 0; ty < th_; ++ty)
            for (int tx = 0; tx < tw_; ++tx) {
                int64_t sum = 0, opaque = 0, all = 0;
                if (shrinks_) {
                    const size_t d = size_t(oy_ + ty) * kAniColumns + ox_ + tx;
                    sum = sum_[d];
                    opaque = opaque_[d];
                    all = all_[d];
                } else {
                    const int x0 = tx * w_ / tw_, x1 = std::max(x0 + 1, (tx + 1) * w_ / tw_);
                    const int y0 = ty * h_ / th_, y1 = std::max(y0 + 1, (ty + 1) * h_ / th_);
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x) {
                            const int v = canvas[size_t(y) * w_ + x];
                            ++all;
                            if (v == kGifClear) continue;
                            sum += v;
                            ++opaque;
                        }
                }
                // A dot is picture when at least half of what it covers is.
                if (opaque > 0 && opaque * 2 >= all)
                    out[size_t(oy_ + ty) * kAniColumns + ox_ + tx] = int16_t(sum / opaque);
            }
        return out;
    }

private:
    int X0(int tx) const { return int(int64_t(tx) * w_ / tw_); }
    int Y0(int ty) const { return int(int64_t(ty) * h_ / th_); }

    int w_, h_, tw_ = 1, th_ = 1, ox_ = 0, oy_ = 0;
    bool shrinks_ = false;
    std::vector<uint8_t> colDot_, rowDot_;
    std::array<int64_t, kAniColumns * kAniRows> sum_{};
    std::array<int32_t, kAniColumns * kAniRows> opaque_{};
    std::array<int32_t, kAniColumns * kAniRows> all_{};
};

// The composed picture, with its scaled dots kept in step.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), pixels_(size_t(w) * h, kGifClear), scaler_(w, h) {}

    int Width() const { return w_; }
    int Height() const { return h_; }
    int16_t At(int x, int y) const { return pixels_[size_t(y) * w_ + x]; }

    void Put(int x, int y, int rowDot, int16_t v) {
        int16_t& p = pixels_[size_t(y) * w_ + x];
        if (p == v) return;
        if (scaler_.Shrinks()) scaler_.Change(rowDot, x, p, v);
        p = v;
    }
    int RowDot(int y) const { return scaler_.Shrinks() ? scaler_.RowDot(y) : 0; }

    // The frame's rectangle clipped to the canvas.
    struct Rect {
        int x0, y0, x1, y1;
    };
    Rect Clip(const GifImageDesc& d) const {
        return {std::clamp(d.Left, 0, w_), std::clamp(d.Top, 0, h_),
                std::clamp(d.Left + d.Width, 0, w_), std::clamp(d.Top + d.Height, 0, h_)};
    }
    std::vector<int16_t> Save(const Rect& r) const {
        std::vector<int16_t> saved;
        saved.reserve(size_t(r.x1 - r.x0) * size_t(r.y1 - r.y0));
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) saved.push_back(At(x, y));
        return saved;
    }
    void Restore(const Rect& r, const std::vector<int16_t>& saved) {
        size_t i = 0;
        for (int y = r.y0; y < r.y1; ++y) {
            const int rd = RowDot(y);
            for (int x = r.x0; x < r.x1; ++x) Put(x, y, rd, saved[i++]);
        }
    }
    void Clear(const Rect& r) {
        for (int y = r.y0; y < r.y1; ++y) {
            const int rd = RowDot(y);
            for (int x = r.x0; x < r.x1; ++x) Put(x, y, rd, kGifClear);
        }
    }
    GifDots Dots() const { return scaler_.Dots(pixels_); }

    // Luminances of every pixel and of the border pixels; false when a pixel is clear.
    bool Histograms(std::array<uint64_t, 256>& all, std::array<uint64_t, 256>& border) const {
        bool opaque = true;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const int v = At(x, y);
                if (v == kGifClear) {
                    opaque = false;
                    continue;
                }
                ++all[size_t(v)];
                if (x == 0 || y == 0 || x == w_ - 1 || y == h_ - 1) ++border[size_t(v)];
            }
        return opaque;
    }

private:
    int w_, h_;
    std::vector<int16_t> pixels_;
    DotScaler scaler_;
};

int MostCommon(const std::array<uint64_t, 256>& h) {
    return int(std::max_element(h.begin(), h.end()) - h.begin());
}

GraphicsControlBlock NoControl() { return {DISPOSE_DO_NOT, false, 0, NO_TRANSPARENT_COLOR}; }

// One reading of the file: the frames in order, each either decoded onto the
// canvas or skipped. Returns false when the file breaks off (or is damaged)
// inside a frame or between them; `whole` counts the frames read whole.
class Reader {
public:
    explicit Reader(GifFileType* gif) : gif_(gif) {}

    enum class Next { Frame, End, Broken };

    // Moves to the next image, reading the extensions before it.
    Next NextFrame() {
        gcb_ = NoControl();
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            // A file that stops between frames, trailer missing, still holds them all.
            if (DGifGetRecordType(gif_, &type) != GIF_OK) return Next::End;
            if (type == TERMINATE_RECORD_TYPE) return Next::End;
            if (type == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* ext = nullptr;
                if (DGifGetExtension(gif_, &code, &ext) != GIF_OK) return Next::Broken;
                if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                    DGifExtensionToGCB(ext[0], ext + 1, &gcb_);
                while (ext)
                    if (DGifGetExtensionNext(gif_, &ext) != GIF_OK) return Next::Broken;
                continue;
            }
            if (type != IMAGE_DESC_RECORD_TYPE) return Next::Broken;
            if (DGifGetImageDesc(gif_) != GIF_OK) return Next::Broken;
            // giflib keeps a record of every image read; none is needed here,
            // and a file of many tiny frames would grow it without bound.
            GifFreeSavedImages(gif_);
            gif_->ImageCount = 0;
            return Next::Frame;
        }
    }

    const GifImageDesc& Image() const { return gif_->Image; }
    int DelayMs() const { return gcb_.DelayTime * 10; }

    bool Skip() {
        int size = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif_, &size, &block) != GIF_OK) return false;
        while (block)
            if (DGifGetCodeNext(gif_, &block) != GIF_OK) return false;
        return true;
    }

    // Draws the image onto the canvas as its graphics control says, then
    // keeps the scaled dots and disposes of it. False when its data is cut
    // short or damaged.
    bool Decode(Canvas& canvas, std::vector<GifDots>& frames) {
        const GifImageDesc& d = gif_->Image;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
        if (!map) return false;
        const Canvas::Rect r = canvas.Clip(d);
        std::vector<int16_t> before;
        if (gcb_.DisposalMode == DISPOSE_PREVIOUS) before = canvas.Save(r);
        std::vector<int16_t> colours(256, kGifClear);
        for (int i = 0; i < map->ColorCount && i < 256; ++i)
            colours[size_t(i)] = int16_t(Luminance(map->Colors[i]));
        std::vector<GifPixelType> line(size_t(d.Width));
        // Interlaced rows come in four passes.
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        const int passes = d.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
            for (int row = start; row < d.Height; row += step) {
                if (DGifGetLine(gif_, line.data(), d.Width) != GIF_OK) return false;
                const int y = d.Top + row;
                if (y < r.y0 || y >= r.y1) continue;
                const int rd = canvas.RowDot(y);
                for (int x = r.x0; x < r.x1; ++x) {
                    const int index = line[size_t(x - d.Left)];
                    if (index == gcb_.TransparentColor) continue;
                    // An index past the palette is nothing a viewer could show.
                    canvas.Put(x, y, rd, colours[size_t(index)]);
                }
            }
        }
        frames.push_back(canvas.Dots());
        if (gcb_.DisposalMode == DISPOSE_PREVIOUS) canvas.Restore(r, before);
        if (gcb_.DisposalMode == DISPOSE_BACKGROUND) canvas.Clear(r);
        return true;
    }

private:
    GifFileType* gif_;
    GraphicsControlBlock gcb_ = NoControl();
};

GifHandle Open(Input& in) {
    int error = 0;
    return GifHandle(DGifOpen(&in, ReadBytes, &error));
}

GifFrames TooLarge(GifFrames out, GifLimit limit, uint64_t figure) {
    out.status = GifReadStatus::TooLarge;
    out.limit = limit;
    out.figure = figure;
    out.frames.clear();
    return out;
}

// Where the GIF's background is, from its first frame as composed.
void FindBackground(GifFrames& out, const Canvas& canvas) {
    std::array<uint64_t, 256> all{}, border{};
    if (!canvas.Histograms(all, border)) {
        out.clearBackground = true;
        // The colour drawn most is ink (none drawn: light is).
        if (std::any_of(all.begin(), all.end(), [](uint64_t n) { return n > 0; }))
            out.inkLuminance = MostCommon(all);
        return;
    }
    // The colour a GIF declares as its background is no guide: encoders write
    // white, or their palette's first entry, whatever the picture. What
    // frames the picture is: most of the first frame's border. (A dot
    // picture's border is mostly the ground between its dots, so a lit
    // banner keeps its dark letters.)
    out.clearBackground = false;
    out.backgroundLuminance = MostCommon(border);
}

GifFrames Decode(Input& in, int mostFrames) {
    GifFrames out;
    GifHandle gif = Open(in);
    if (!gif) return out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    if (out.width <= 0 || out.height <= 0) return out;
    if (out.width > kGifMaxSide || out.height > kGifMaxSide)
        return TooLarge(out, GifLimit::Side, uint64_t(std::max(out.width, out.height)));
    const uint64_t area = uint64_t(out.width) * uint64_t(out.height);
    if (area > kGifMaxCanvasPixels) return TooLarge(out, GifLimit::CanvasPixels, area);

    // First reading: the whole frames and their times, the picture data skipped.
    uint64_t work = area;
    {
        Reader reader(gif.get());
        for (;;) {
            const Reader::Next next = reader.NextFrame();
            if (next == Reader::Next::End) break;
            const GifImageDesc& d = reader.Image();
            if (next == Reader::Next::Frame && (d.Width > kGifMaxSide || d.Height > kGifMaxSide))
                return TooLarge(out, GifLimit::Side, uint64_t(std::max(d.Width, d.Height)));
            if (next == Reader::Next::Broken || d.Width <= 0 || d.Height <= 0 || !reader.Skip()) {
                out.cutShort = true;
                break;
            }
            if (out.FrameCount() >= kGifMaxFrames)
                return TooLarge(out, GifLimit::Frames, uint64_t(out.FrameCount()) + 1);
            if (out.FrameCount() < mostFrames) work += uint64_t(d.Width) * uint64_t(d.Height);
            out.delaysMs.push_back(reader.DelayMs());
        }
    }
    if (out.delaysMs.empty()) return out;
    if (work > kGifMaxWork) return TooLarge(out, GifLimit::Work, work);
    if (mostFrames <= 0) {
        out.status = GifReadStatus::Ok;
        return out;
    }

    // Second reading: decode the frames that can be used.
    gif.reset();
    if (!in.Rewind() || !(gif = Open(in))) return out;
    Canvas canvas(out.width, out.height);
    Reader reader(gif.get());
    const size_t wanted = size_t(std::min(out.FrameCount(), mostFrames));
    while (out.frames.size() < wanted) {
        if (reader.NextFrame() != Reader::Next::Frame || !reader.Decode(canvas, out.frames)) {
            // Damaged where skipping did not notice: the whole frames before stay.
            out.cutShort = true;
            out.delaysMs.resize(out.frames.size());
            break;
        }
        if (out.frames.size() == 1) FindBackground(out, canvas);
    }
    if (out.frames.empty()) {
        out.delaysMs.clear();
        return out;
    }
    out.status = GifReadStatus::Ok;
    return out;
}

std::string Number(uint64_t n) { return std::to_string(n); }

}  // namespace

int PixelLuminance(int red, int green, int blue) {
    return (299 * red + 587 * green + 114 * blue) / 1000;
}

GifFrames PictureFrames(std::span<const int16_t> pixels, int width, int height) {
    GifFrames out;
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return out;
    if (width > kGifMaxSide || height > kGifMaxSide)
        return TooLarge(out, GifLimit::Side, uint64_t(std::max(width, height)));
    const uint64_t area = uint64_t(width) * uint64_t(height);
    if (area > kGifMaxCanvasPixels) return TooLarge(out, GifLimit::CanvasPixels, area);
    out.width = width;
    out.height = height;
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
        const int rd = canvas.RowDot(y);
        for (int x = 0; x < width; ++x) {
            const int16_t v = pixels[size_t(y) * width + x];
            canvas.Put(x, y, rd, v < 0 ? kGifClear : std::min<int16_t>(v, 255));
        }
    }
    out.frames.push_back(canvas.Dots());
    out.delaysMs.push_back(0);
    FindBackground(out, canvas);
    out.status = GifReadStatus::Ok;
    return out;
}

GifFrames DecodeGifFrames(std::span<const uint8_t> bytes, int mostFrames) {
    if (bytes.size() > kGifMaxFileBytes)
        return TooLarge(GifFrames{}, GifLimit::FileBytes, uint64_t(bytes.size()));
    SpanInput in(bytes);
    return Decode(in, mostFrames);
}

GifFrames ReadGifFrames(const std::string& path, int mostFrames) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    FileInput in(f);
    if (std::fseek(f, 0, SEEK_END) != 0) return {};
    const long size = std::ftell(f);
    if (size < 0 || !in.Rewind()) return {};
    if (uint64_t(size) > kGifMaxFileBytes)
        return TooLarge(GifFrames{}, GifLimit::FileBytes, uint64_t(size));
    return Decode(in, mostFrames);
}

int ScreensForFrame(int delayMs, const GifImportOptions& o) {
    if (o.onePerFrame) return 1;
    const int step = std::clamp(o.stepMs, kGifMinStepMs, kGifMaxStepMs);
    return std::max(1, (std::max(delayMs, 0) + step / 2) / step);
}

int GifFramesFor(const GifFrames& gif, const GifImportOptions& options, int screens) {
    int frames = 0;
    for (int made = 0; frames < gif.FrameCount() && made < screens; ++frames)
        made += ScreensForFrame(gif.delaysMs[size_t(frames)], options);
    return frames;
}

int GifScreenCount(const GifFrames& gif, const GifImportOptions& options) {
    int64_t n = 0;
    for (int d : gif.delaysMs) n += ScreensForFrame(d, options);
    return int(std::min<int64_t>(n, INT32_MAX));
}

int GifThreshold(const GifFrames& gif, const GifImportOptions& options) {
    if (options.threshold >= 0) return std::min(options.threshold, 255);
    int lo = 255, hi = 0;
    for (const GifDots& f : gif.frames)
        for (int16_t v : f) {
            if (v == kGifClear) continue;
            lo = std::min<int>(lo, v);
            hi = std::max<int>(hi, v);
        }
    // Light is above the middle.
    return lo > hi ? 128 : (lo + hi) / 2 + 1;
}

AniScreen GifFrameScreen(const GifFrames& gif, size_t frame, const GifImportOptions& options) {
    AniScreen screen{};
    if (frame >= gif.frames.size()) return screen;
    const int t = GifThreshold(gif, options);
    bool oneInk = true;  // on a clear background: a single luminance, all of it ink
    if (gif.clearBackground) {
        int first = -1;
        for (const GifDots& f : gif.frames)
            for (int16_t v : f) {
                if (v == kGifClear) continue;
                if (first < 0) first = v;
                oneInk = oneInk && v == first;
            }
    }
    const bool backgroundLight = gif.backgroundLuminance >= t;
    const bool inkLight = gif.inkLuminance >= t;
    const GifDots& dots = gif.frames[frame];
    for (int r = 0; r < kAniRows; ++r)
        for (int c = 0; c < kAniColumns; ++c) {
            const int v = dots[size_t(r) * kAniColumns + c];
            bool lit = false;
            if (v != kGifClear) {
                const bool light = v >= t;
                lit =
                    gif.clearBackground ? (oneInk || light == inkLight) : light != backgroundLight;
            }
            if (lit != options.invert) screen[size_t(c)] |= kAniTopRow >> r;
        }
    return screen;
}

std::vector<AniScreen> GifScreens(const GifFrames& gif, const GifImportOptions& options, int most) {
    std::vector<AniScreen> screens;
    for (size_t i = 0; i < gif.frames.size() && int(screens.size()) < most; ++i) {
        const AniScreen s = GifFrameScreen(gif, i, options);
        const int n =
            std::min(ScreensForFrame(gif.delaysMs[i], options), most - int(screens.size()));
        screens.insert(screens.end(), size_t(n), s);
    }
    return screens;
}

std::string GifRefusalText(const GifFrames& gif, const std::string& path) {
    switch (gif.status) {
        case GifReadStatus::Ok:
            return {};
        case GifReadStatus::NotGif:
            return path + " はGIFファイルではないか、壊れています。";
        case GifReadStatus::TooLarge:
            break;
    }
    switch (gif.limit) {
        case GifLimit::FileBytes:
            return path + " は " + Number(gif.figure) + " バイトです。取り込めるのは " +
                   Number(kGifMaxFileBytes) + " バイトまでです。";
        case GifLimit::Side:
            return path + " は一辺が " + Number(gif.figure) + " 画素あります。取り込めるのは一辺 " +
                   Number(uint64_t(kGifMaxSide)) + " 画素までです。";
        case GifLimit::CanvasPixels:
            return path + " の画面は " + Number(gif.figure) + " 画素です。取り込めるのは " +
                   Number(kGifMaxCanvasPixels) + " 画素までです。";
        case GifLimit::Work:
            return path + " を読むには " + Number(gif.figure) +
                   " 画素を展開します。展開できるのは " + Number(kGifMaxWork) + " 画素までです。";
        case GifLimit::Frames:
            return path + " には少なくとも " + Number(gif.figure) +
                   " フレームあります。読めるのは " + Number(uint64_t(kGifMaxFrames)) +
                   " フレームまでです。";
        case GifLimit::None:
            break;
    }
    return path + " は大きすぎます。";
}

std::string GifCutShortText(const GifFrames& gif, const std::string& path) {
    return path + " は途中で切れているか壊れています。完全な " +
           Number(uint64_t(gif.FrameCount())) + " フレームを取り込みます。";
}

std::string GifOverflowText(int screens, int room) {
    return "このGIFは " + std::to_string(screens) + " スクリーンになりますが、入るのは " +
           std::to_string(room) + " スクリーンです。\n初めの " + std::to_string(room) +
           " スクリーンを取り込みますか？";
}

GifReadResult DecodeGifScreens(std::span<const uint8_t> bytes, const GifImportOptions& options) {
    const GifFrames gif = DecodeGifFrames(bytes);
    GifReadResult result;
    result.status = gif.status;
    if (gif.status == GifReadStatus::Ok) result.screens = GifScreens(gif, options);
    return result;
}

namespace {

// The blank screens of a new document that nothing has touched: what an
// import replaces instead of inserting after.
bool UntouchedNew(const EditorState& s) {
    const ScreenBuffer& b = ActiveBuffer(s);
    if (s.modified || b.count != kNewScreenCount) return false;
    return std::all_of(b.screens.begin(), b.screens.begin() + b.count,
                       [](const AniScreen& screen) { return screen == AniScreen{}; });
}

void PutScreens(EditorState& s, EditorHost& host, const std::vector<AniScreen>& screens,
                bool replace) {
    ScreenBuffer& b = ActiveBuffer(s);
    const int n = int(screens.size());
    if (replace) {
        std::copy(screens.begin(), screens.end(), b.screens.begin());
        b.count = n;
        s.current = 1;
    } else {
        // Screens after the current one move back by n.
        std::move_backward(b.screens.begin() + s.current, b.screens.begin() + b.count,
                           b.screens.begin() + b.count + n);
        std::copy(screens.begin(), screens.end(), b.screens.begin() + s.current);
        b.count += n;
        s.current += 1;
    }
    b.shownCount = b.count;
    b.remembered = s.current;
    s.navMax = b.count;
    s.navPos = s.current;
    UpdateForm(s, host);
    host.RepaintGrid();
    s.modified = true;
}

}  // namespace

int GifImportRoom(const EditorState& s) {
    return UntouchedNew(s) ? kAniMaxScreens : kAniMaxScreens - ActiveBuffer(s).count;
}

bool ImportGifFile(EditorState& s, EditorHost& host, const std::string& path,
                   GifImportOptions& options) {
    s.previewOffset = 0;
    const bool replace = UntouchedNew(s);
    const int room = GifImportRoom(s);
    if (room <= 0) {
        ShowLimitError(host);
        return false;
    }
    const GifFrames gif = ReadGifFrames(path, room);
    if (gif.status != GifReadStatus::Ok) {
        host.ShowWarning(GifRefusalText(gif, path), kEditorErrorCaption);
        return false;
    }
    if (gif.cutShort) host.ShowWarning(GifCutShortText(gif, path), kEditorErrorCaption);
    if (!host.ChooseGifImport(gif, room, options)) return false;
    const int screens = GifScreenCount(gif, options);
    if (screens > room && !host.AskYesNo(GifOverflowText(screens, room), kGifImportCaption))
        return false;
    PutScreens(s, host, GifScreens(gif, options, room), replace);
    return true;
}

bool ImportGif(EditorState& s, EditorHost& host, GifImportOptions& options) {
    std::string path;
    if (!host.AskOpenFileName(kGifFilter, kGifExtension, path)) return false;
    return ImportGifFile(s, host, path, options);
}

}  // namespace glint
