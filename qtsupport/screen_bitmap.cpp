// SPDX-License-Identifier: MIT
#include "screen_bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace glint {

ScreenBitmap DecodeScreenBitmap(std::string_view file) { return DecodeScreenPicture(file, "bmp"); }

ScreenBitmap DecodeScreenPicture(std::string_view file, const char* format) {
    ScreenBitmap picture;
    const std::string_view head = file.substr(0, kScreenBitmapMaxBytes);
    // A bitmap whose pixels are said to start past its end has none: Qt
    // cannot seek there and leaves the picture as whatever memory held.
    if (std::string_view(format) == "bmp" && head.size() >= 14) {
        uint32_t offset = 0;
        for (int i = 13; i >= 10; --i)
            offset = offset << 8 | static_cast<unsigned char>(head[size_t(i)]);
        if (offset > head.size()) return picture;
    }
    // Qt leaves the pixels of a file cut short as whatever the memory held:
    // zeros after the end make every read whole, so missing bytes read as 0.
    QByteArray bytes(static_cast<qsizetype>(head.size() + kScreenBitmapMaxBytes), '\0');
    std::copy(head.begin(), head.end(), bytes.begin());
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // The named format only: a picture file of another kind named .bmp is not taken for one.
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    QSize size = reader.size();               // from the header alone
    size.setHeight(std::abs(size.height()));  // a top-down file tells its height negative
    if (!size.isValid()) return picture;
    if (size != QSize(int(kScreenColumns), int(kScreenRows))) {
        picture.status = ScreenBitmapStatus::WrongSize;
        return picture;
    }
    QImage image;
    if (!reader.read(&image) || image.size() != size) return picture;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < int(kScreenRows); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int column = 0; column < int(kScreenColumns); ++column) {
            // Ink is what is darker than middle grey; a see-through pixel is paper.
            const QRgb pixel = line[column];
            if (qAlpha(pixel) >= 128 && qGray(pixel) < 128)
                picture.screen[size_t(column)] |= uint32_t{1} << (kScreenRows - 1 - size_t(row));
        }
    }
    picture.status = ScreenBitmapStatus::Ok;
    return picture;
}

}  // namespace glint
