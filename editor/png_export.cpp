// SPDX-License-Identifier: MIT
#include "png_export.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <cerrno>
#include <span>

#include "atomic_file.h"

namespace glint {

// Turns an indexed picture into PNG bytes in memory and only then writes them to path, so a failed
// encoding never touches an existing file there.
bool WritePng(const QString& path, const IndexedPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (uint32_t rgb : picture.palette) colours << (0xFF000000u | rgb);
    image.setColorTable(colours);
    // QImage pads each scan line to a multiple of four bytes, while pixels is packed: a 5-pixel
    // row takes 8 bytes in the image, so one copy of the whole block would shear the picture.
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.pixels.begin() + ptrdiff_t(size_t(y) * picture.width), picture.width,
                    image.scanLine(y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        errno = ENOMEM;
        return false;
    }
    return WriteFileAtomically(QFile::encodeName(path).toStdString(),
                               std::string_view(bytes.constData(), size_t(bytes.size())));
}

}  // namespace glint
