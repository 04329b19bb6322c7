// SPDX-License-Identifier: MIT
#include "system_clipboard.h"

#include <vector>

#include "dot_grid.h"
#include "gif_import.h"

namespace glint {
namespace {

// Puts one screen into clipboard data and takes one back out. The writer clips the part, copies
// only its lit dots into a dark screen, then stores that screen twice: as exact bytes behind a
// small header and as a picture. The reader takes the exact bytes if their type is there;
// otherwise it sends the picture through the GIF import's thresholding, which may not give back
// the same dots.
constexpr int kHeaderBytes = 4;

QImage ScreenImage(const AniScreen& screen) {
    QImage img(kAniColumns, kAniRows, QImage::Format_RGB32);
    for (int c = 0; c < kAniColumns; ++c)
        for (int r = 0; r < kAniRows; ++r)
            img.setPixel(c, r, DotLit(screen, {c, r}) ? 0xFFFFFFFF : 0xFF000000);
    return img;
}

}  // namespace

std::unique_ptr<QMimeData> ScreenMimeData(const AniScreen& screen, CellRect part) {
    // Clipping comes first so that the loops stay on the panel and each header value, at most 48,
    // fits in one byte.
    part = ClipToPanel(part);
    AniScreen kept{};
    for (int c = part.left; c < part.left + part.width; ++c)
        for (int r = part.top; r < part.top + part.height; ++r)
            if (DotLit(screen, {c, r})) SetDot(kept, {c, r}, true);
    QByteArray bytes;
    bytes.append(char(part.left)).append(char(part.top)).append(char(part.width));
    bytes.append(char(part.height));
    const std::vector<uint8_t> words = EncodeAniScreens(std::span<const AniScreen>(&kept, 1));
    bytes.append(reinterpret_cast<const char*>(words.data()), qsizetype(words.size()));
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QString::fromLatin1(kScreenMimeType), bytes);
    mime->setImageData(ScreenImage(kept));
    return mime;
}

AniScreen ScreenFromImage(const QImage& image) {
    if (image.isNull()) return {};
    QImage img = image;
    // A picture larger than a GIF may be is brought within that size first.
    if (img.width() > kGifMaxSide || img.height() > kGifMaxSide ||
        uint64_t(img.width()) * uint64_t(img.height()) > kGifMaxCanvasPixels)
        img = img.scaled(kGifMaxSide / 2, kGifMaxSide / 2, Qt::KeepAspectRatio,
                         Qt::SmoothTransformation);
    // ARGB32 is 32 bits a pixel with colour not premultiplied by alpha, which the QRgb cast and
    // the luminance below rely on.
    img = img.convertToFormat(QImage::Format_ARGB32);
    std::vector<int16_t> pixels(size_t(img.width()) * size_t(img.height()));
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            // A GIF's pixel is there or not: half transparent counts as not.
            pixels[size_t(y) * img.width() + x] =
                qAlpha(p) < 128 ? kGifClear : int16_t(PixelLuminance(qRed(p), qGreen(p), qBlue(p)));
        }
    }
    const GifFrames frames = PictureFrames(pixels, img.width(), img.height());
    if (frames.status != GifReadStatus::Ok) return {};
    return GifFrameScreen(frames, 0, GifImportOptions{});
}

std::optional<ClipboardScreen> ScreenFromMimeData(const QMimeData* mime) {
    if (!mime) return std::nullopt;
    const QString ours = QString::fromLatin1(kScreenMimeType);
    if (mime->hasFormat(ours)) {
        const QByteArray bytes = mime->data(ours);
        // The exact size, 4 + 192 = 196 bytes, is required before any byte is read. A damaged copy
        // ends here and does not fall back to the image.
        if (bytes.size() != kHeaderBytes + qsizetype(kAniBytesPerScreen)) return std::nullopt;
        ClipboardScreen clip;
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
        // The header may come from another program, so it is clipped again; a left of 60 leaves
        // nothing of the part and the copy is refused.
        clip.part = ClipToPanel({b[0], b[1], b[2], b[3]});
        if (clip.part.Empty()) return std::nullopt;
        clip.screen =
            DecodeAniScreens(std::span<const uint8_t>(b + kHeaderBytes, kAniBytesPerScreen))
                .front();
        return clip;
    }
    if (mime->hasImage()) {
        ClipboardScreen clip;
        // A picture carries no position, so part keeps its default, the whole panel.
        clip.screen = ScreenFromImage(qvariant_cast<QImage>(mime->imageData()));
        return clip;
    }
    return std::nullopt;
}

}  // namespace glint
