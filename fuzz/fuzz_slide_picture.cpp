// SPDX-License-Identifier: MIT
// Slides as pictures, read by Qt's image readers: arbitrary bytes as PNG and
// as BMP (the first byte chooses). Checks: a picture taken is exactly 48 x 32
// and becomes one slide command; drawn again as a PNG and read back, it gives
// the same dots; nothing else is taken.
#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <cstdlib>

#include "command_request.h"
#include "protocol.h"
#include "screen_bitmap.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Qt's readers say what is wrong with each broken picture; not needed here.
    static const auto quiet =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    if (size == 0) return 0;
    const char* format = data[0] & 1 ? "png" : "bmp";
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    const glint::ScreenBitmap picture = glint::DecodeScreenPicture(file, format);
    const glint::CommandRequest made =
        glint::SlideFromPicture(QByteArray(file.data(), qsizetype(file.size())), format);
    Check(made.Ok() == (picture.status == glint::ScreenBitmapStatus::Ok));
    if (!made.Ok()) {
        Check(!made.reason.isEmpty());
        return 0;
    }
    const glint::Command command = glint::DecodeCommand(made.wireText.toStdString());
    Check(command.kind == glint::CommandKind::Slide);
    Check(glint::DecodeSlide(command.payload) == picture.screen);

    QImage image(48, 32, QImage::Format_RGB32);
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 32; ++r)
            image.setPixel(
                c, r,
                (picture.screen[size_t(c)] >> (31 - r)) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Check(image.save(&buffer, "PNG"));
    const glint::ScreenBitmap again =
        glint::DecodeScreenPicture(std::string_view(png.constData(), size_t(png.size())), "png");
    Check(again.status == glint::ScreenBitmapStatus::Ok && again.screen == picture.screen);
    return 0;
}
