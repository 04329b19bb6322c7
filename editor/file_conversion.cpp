// SPDX-License-Identifier: MIT
#include "file_conversion.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "ani_format.h"
#include "code_export.h"
#include "dot_picture.h"
#include "gif_export.h"
#include "gif_import.h"
#include "png_export.h"

namespace glint {
namespace {

const QString kExport = QStringLiteral("export");
const QString kImport = QStringLiteral("import");
const QString kScale = QStringLiteral("scale");
const QString kArduino = QStringLiteral("arduino");

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString Why(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

int Export(const ProgramCommandLine& command, const QString& out, const QString& in, int scale) {
    const AniReadResult read = ReadAniFile(Local(in));
    switch (read.status) {
        case AniReadStatus::Ok:
            break;
        case AniReadStatus::Empty:
            return command.Fail(Say("%1 holds no screens", "%1 にはスクリーンがありません").arg(in));
        case AniReadStatus::NotAnimation:
            return command.Fail(
                Say("%1 is not an animation file", "%1 はアニメーションファイルではありません").arg(in));
        case AniReadStatus::CannotRead:
            return command.Fail(Say("cannot read %1: %2", "%1 を読めません: %2").arg(in, Why(errno)));
    }
    PictureStyle style;
    style.scale = scale;
    errno = 0;
    const bool gif = out.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive);
    const auto code = CodeFormatForPath(Local(out), command.Parser().isSet(kArduino));
    const bool ok =
        code ? WriteCodeFile(Local(out), read.screens, *code, kDefaultAnimationFrameMs)
        : gif ? WriteAnimatedGif(Local(out), read.screens, style, kDefaultAnimationFrameMs)
              : WritePng(out, DrawSheet(read.screens, style));
    if (!ok)
        return command.Fail(
            Say("cannot write %1: %2", "%1 に書き込めません: %2").arg(out, Why(errno ? errno : EIO)));
    return 0;
}

int Import(const ProgramCommandLine& command, const QString& in, const QString& out) {
    if (!QFileInfo(in).isFile())
        return command.Fail(Say("cannot read %1: %2", "%1 を読めません: %2").arg(in, Why(ENOENT)));
    const GifReadResult read = ReadGifScreens(Local(in));
    switch (read.status) {
        case GifReadStatus::Ok:
            break;
        case GifReadStatus::NotGif:
            return command.Fail(Say("%1 is not a GIF file or is damaged",
                                    "%1 はGIFファイルではないか、壊れています")
                                    .arg(in));
        case GifReadStatus::TooLarge:
            return command.Fail(Say("%1 is too large", "%1 は大きすぎます").arg(in));
        case GifReadStatus::TooMany:
            return command.Fail(Say("%1 has more than %2 frames", "%1 のフレームが %2 を超えています")
                                    .arg(in)
                                    .arg(kAniMaxScreens));
    }
    errno = 0;
    if (!WriteAniFile(Local(out), read.screens))
        return command.Fail(
            Say("cannot write %1: %2", "%1 に書き込めません: %2").arg(out, Why(errno ? errno : EIO)));
    return 0;
}

}  // namespace

QList<QCommandLineOption> ConversionOptions() {
    return {
        QCommandLineOption(kExport,
                           Say("Write FILE.ani as OUT: an animated GIF (.gif) or a sheet of "
                               "all screens (.png); no window opens.",
                               "FILE.ani を OUT に書き出します。.gif はアニメーションGIF、.png "
                               "は全スクリーンの一覧です。ウィンドウは開きません。"),
                           QStringLiteral("OUT")),
        QCommandLineOption(kImport,
                           Say("Write the frames of the GIF IN as the animation file named "
                               "after it; no window opens.",
                               "GIF の IN の各フレームを、後に指定したアニメーションファイルに"
                               "書き出します。ウィンドウは開きません。"),
                           QStringLiteral("IN.gif")),
        QCommandLineOption(kArduino,
                           Say("With --export to a .h file: the Arduino header, its table in "
                               "PROGMEM.",
                               "--export で .h に書き出すとき、表を PROGMEM に置く Arduino 用の"
                               "ヘッダーにします。")),
        QCommandLineOption(kScale,
                           Say("Pixels a dot takes in --export (1 to 32, 6 if not given).",
                               "--export でドット一つが占める画素数（1～32、既定は 6）。"),
                           QStringLiteral("N")),
    };
}

QString ConversionNotes() {
    return Say("Conversions, without a window:\n"
               "  reelcraft --export OUT.gif|OUT.png FILE.ani [--scale N]\n"
               "  reelcraft --export OUT.h|OUT.c|OUT.py|OUT.json FILE.ani [--arduino]\n"
               "  reelcraft --import IN.gif OUT.ani\n"
               "They exit with 0 when done, else with 1 and one line saying why.",
               "ウィンドウを開かない変換:\n"
               "  reelcraft --export OUT.gif|OUT.png FILE.ani [--scale N]\n"
               "  reelcraft --export OUT.h|OUT.c|OUT.py|OUT.json FILE.ani [--arduino]\n"
               "  reelcraft --import IN.gif OUT.ani\n"
               "終了状態は、できたとき 0、できなかったとき 1 で、理由を一行で示します。");
}

std::optional<int> RunConversion(const ProgramCommandLine& command) {
    const QCommandLineParser& p = command.Parser();
    const bool exporting = p.isSet(kExport), importing = p.isSet(kImport);
    if (!exporting && !importing) {
        if (p.isSet(kScale))
            return command.Refuse(Say("--scale goes with --export", "--scale は --export と使います"));
        if (p.isSet(kArduino))
            return command.Refuse(
                Say("--arduino goes with --export", "--arduino は --export と使います"));
        return std::nullopt;
    }
    if (exporting && importing)
        return command.Refuse(
            Say("--export and --import do not go together", "--export と --import は同時に使えません"));
    const QStringList files = p.positionalArguments();
    if (files.size() != 1)
        return command.Refuse(exporting ? Say("--export needs FILE.ani", "--export には FILE.ani が要ります")
                                        : Say("--import needs OUT.ani", "--import には OUT.ani が要ります"));
    if (importing) {
        if (p.isSet(kScale))
            return command.Refuse(Say("--scale goes with --export", "--scale は --export と使います"));
        return Import(command, p.value(kImport), files.constFirst());
    }
    const QString out = p.value(kExport);
    const bool code = CodeFormatForPath(Local(out)).has_value();
    if (!code && !out.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive) &&
        !out.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return command.Refuse(Say("--export writes a .gif, .png, .h, .c, .py or .json file",
                                  "--export が書き出すのは .gif、.png、.h、.c、.py、.json の"
                                  "ファイルです"));
    if (p.isSet(kArduino) && CodeFormatForPath(Local(out)) != CodeFormat::CHeader)
        return command.Refuse(
            Say("--arduino goes with a .h file", "--arduino は .h のファイルと使います"));
    if (code && p.isSet(kScale))
        return command.Refuse(
            Say("--scale goes with a picture", "--scale は画像の書き出しと使います"));
    int scale = kDefaultPictureScale;
    if (p.isSet(kScale)) {
        bool ok = false;
        scale = p.value(kScale).toInt(&ok);
        if (!ok || scale < kMinPictureScale || scale > kMaxPictureScale)
            return command.Refuse(Say("--scale takes a whole number from %1 to %2",
                                      "--scale には %1 から %2 までの整数を指定します")
                                      .arg(kMinPictureScale)
                                      .arg(kMaxPictureScale));
    }
    return Export(command, out, files.constFirst(), scale);
}

}  // namespace glint
