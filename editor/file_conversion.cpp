// SPDX-License-Identifier: MIT
#include "file_conversion.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ani_format.h"
#include "code_export.h"
#include "dot_picture.h"
#include "gif_export.h"
#include "gif_import.h"
#include "led_colour_codes.h"
#include "png_export.h"

namespace glint {
namespace {

const QString kExport = QStringLiteral("export");
const QString kImport = QStringLiteral("import");
const QString kScale = QStringLiteral("scale");
const QString kArduino = QStringLiteral("arduino");
const QString kFrameMs = QStringLiteral("frame-ms");
const QString kColour = QStringLiteral("colour");
const QString kDots = QStringLiteral("dots");
const QString kInvert = QStringLiteral("invert");
const QString kThreshold = QStringLiteral("threshold");
const QString kOnePerFrame = QStringLiteral("one-per-frame");
const QString kCut = QStringLiteral("cut");

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString Why(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A line on standard error that does not stop the work.
void Note(const QString& text) {
    std::fputs(QStringLiteral("reelcraft: %1\n").arg(text).toLocal8Bit().constData(), stderr);
}

// The LED colours by the names of the colour dialog and in English.
constexpr const char* kColourNames[kLedColourCodes][2] = {
    {"黒色", "black"}, {"青色", "blue"}, {"赤色", "red"},    {"紫色", "purple"},
    {"緑色", "green"}, {"水色", "cyan"}, {"黄色", "yellow"}, {"白色", "white"},
};

std::optional<uint32_t> ParseColour(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^#([0-9A-Fa-f]{6})$"));
    if (const auto m = hex.match(text); m.hasMatch()) return m.captured(1).toUInt(nullptr, 16);
    for (int code = 0; code < kLedColourCodes; ++code)
        if (text == QString::fromUtf8(kColourNames[code][0]) ||
            text.compare(QLatin1String(kColourNames[code][1]), Qt::CaseInsensitive) == 0)
            return kLedCodeRgb[code];
    return std::nullopt;
}

std::optional<int> WholeNumber(const QCommandLineParser& p, const QString& option, int lo, int hi) {
    bool ok = false;
    const int v = p.value(option).toInt(&ok);
    if (!ok || v < lo || v > hi) return std::nullopt;
    return v;
}

int Export(const ProgramCommandLine& command, const QString& out, const QString& in,
           const PictureStyle& style, int frameMs, std::optional<CodeFormat> code = std::nullopt) {
    const AniReadResult read = ReadAniFile(Local(in));
    switch (read.status) {
        case AniReadStatus::Ok:
            break;
        case AniReadStatus::Empty:
            return command.Fail(
                Say("%1 holds no screens", "%1 にはスクリーンがありません").arg(in));
        case AniReadStatus::NotAnimation:
            return command.Fail(
                Say("%1 is not an animation file", "%1 はアニメーションファイルではありません")
                    .arg(in));
        case AniReadStatus::CannotRead:
            return command.Fail(
                Say("cannot read %1: %2", "%1 を読めません: %2").arg(in, Why(errno)));
    }
    if (code) {
        errno = 0;
        if (!WriteCodeFile(Local(out), read.screens, *code, kDefaultAnimationFrameMs))
            return command.Fail(Say("cannot write %1: %2", "%1 に書き込めません: %2")
                                    .arg(out, Why(errno ? errno : EIO)));
        return 0;
    }
    const bool gif = out.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive);
    const int screens = int(read.screens.size());
    if (!gif && !SheetFits(screens, style.scale)) {
        const PictureSize size = SheetSize(screens, style.scale);
        return command.Fail(
            Say("the sheet of %1 screens at scale %2 would be %3 x %4 pixels, over %5 a side or "
                "%6 pixels; scale %7 is the largest that fits",
                "%1 スクリーンの一覧は --scale %2 で %3 × %4 画素になり、一辺 %5 画素か %6 画素を"
                "超えます。入る最大の --scale は %7 です")
                .arg(screens)
                .arg(style.scale)
                .arg(size.width)
                .arg(size.height)
                .arg(kMaxSheetSide)
                .arg(kMaxSheetPixels)
                .arg(LargestSheetScale(screens)));
    }
    errno = 0;
    const bool ok = gif ? WriteAnimatedGif(Local(out), read.screens, style, frameMs)
                        : WritePng(out, DrawSheet(read.screens, style));
    if (!ok)
        return command.Fail(Say("cannot write %1: %2", "%1 に書き込めません: %2")
                                .arg(out, Why(errno ? errno : EIO)));
    return 0;
}

int Import(const ProgramCommandLine& command, const QString& in, const QString& out,
           const GifImportOptions& options, bool cut) {
    if (!QFileInfo(in).isFile())
        return command.Fail(Say("cannot read %1: %2", "%1 を読めません: %2").arg(in, Why(ENOENT)));
    // Counted first: a GIF that does not fit is told before anything is decoded.
    const GifFrames counted = ReadGifFrames(Local(in), 0);
    if (counted.status != GifReadStatus::Ok)
        return command.Fail(QString::fromStdString(GifRefusalText(counted, Local(in))));
    const int screens = GifScreenCount(counted, options);
    if (screens > kAniMaxScreens && !cut)
        return command.Fail(Say("%1 makes %2 screens, an animation holds %3 (--cut writes the "
                                "first %3)",
                                "%1 は %2 スクリーンになり、アニメーションに入るのは %3 スクリーン"
                                "です（--cut で初めの %3 スクリーンを書き出します）")
                                .arg(in)
                                .arg(screens)
                                .arg(kAniMaxScreens));
    const GifFrames gif = ReadGifFrames(Local(in), GifFramesFor(counted, options, kAniMaxScreens));
    if (gif.status != GifReadStatus::Ok)
        return command.Fail(QString::fromStdString(GifRefusalText(gif, Local(in))));
    errno = 0;
    if (!WriteAniFile(Local(out), GifScreens(gif, options, kAniMaxScreens)))
        return command.Fail(Say("cannot write %1: %2", "%1 に書き込めません: %2")
                                .arg(out, Why(errno ? errno : EIO)));
    if (gif.cutShort)
        Note(Say("%1 is cut short or damaged: its %2 whole frames were written",
                 "%1 は途中で切れているか壊れています。完全な %2 フレームを書き出しました")
                 .arg(in)
                 .arg(gif.FrameCount()));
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
        QCommandLineOption(kFrameMs,
                           Say("Milliseconds a screen is shown: each GIF frame's time in "
                               "--export (20 to 655350), the board's step that a frame's time "
                               "is counted in with --import (10 to 10000); 50 if not given.",
                               "スクリーン一枚の表示時間（ミリ秒）。--export では GIF の各フレーム"
                               "の時間（20～655350）、--import ではフレームの時間を数える掲示板の"
                               "ステップ（10～10000）。既定は 50。"),
                           QStringLiteral("N")),
        QCommandLineOption(kColour,
                           Say("Colour of lit dots in --export: black, blue, red, purple, green, "
                               "cyan, yellow, white, or #rrggbb (blue if not given).",
                               "--export で点灯ドットの色。黒色、青色、赤色、紫色、緑色、水色、"
                               "黄色、白色（英語名も可）か #rrggbb（既定は青色）。"),
                           QStringLiteral("NAME")),
        QCommandLineOption(
            kDots,
            Say("Shape of the dots in --export: round or square (round if not "
                "given).",
                "--export でドットの形。round（丸）か square（四角）。既定は round。"),
            QStringLiteral("round|square")),
        QCommandLineOption(kInvert, Say("--import: light every dot the other way.",
                                        "--import で全ドットを反転します。")),
        QCommandLineOption(kThreshold,
                           Say("--import: the luminance (0 to 255) that divides ink from "
                               "background; halfway across the GIF if not given.",
                               "--import でインクと背景を分ける輝度（0～255）。既定は GIF の"
                               "最も暗い所と明るい所の中間。"),
                           QStringLiteral("N")),
        QCommandLineOption(kOnePerFrame,
                           Say("--import: one screen a frame, whatever its time.",
                               "--import でフレームの時間にかかわらず一フレームを一スクリーンに"
                               "します。")),
        QCommandLineOption(kCut, Say("--import: of a GIF that makes more than 800 screens, "
                                     "write the first 800.",
                                     "--import で 800 スクリーンを超える GIF の初めの 800 "
                                     "スクリーンを書き出します。")),
    };
}

QString ConversionNotes() {
    return Say(
        "Conversions, without a window:\n"
        "  reelcraft --export OUT.gif|OUT.png FILE.ani [--scale N] [--frame-ms N]\n"
        "            [--colour NAME|#rrggbb] [--dots round|square]\n"
        "  reelcraft --export OUT.h|OUT.c|OUT.py|OUT.json FILE.ani [--arduino]\n"
        "  reelcraft --import IN.gif OUT.ani [--invert] [--threshold N] [--frame-ms N]\n"
        "            [--one-per-frame] [--cut]\n"
        "They exit with 0 when done, else with 1 and one line saying why.",
        "ウィンドウを開かない変換:\n"
        "  reelcraft --export OUT.gif|OUT.png FILE.ani [--scale N] [--frame-ms N]\n"
        "            [--colour NAME|#rrggbb] [--dots round|square]\n"
        "  reelcraft --export OUT.h|OUT.c|OUT.py|OUT.json FILE.ani [--arduino]\n"
        "  reelcraft --import IN.gif OUT.ani [--invert] [--threshold N] [--frame-ms N]\n"
        "            [--one-per-frame] [--cut]\n"
        "終了状態は、できたとき 0、できなかったとき 1 で、理由を一行で示します。");
}

std::optional<int> RunConversion(const ProgramCommandLine& command) {
    const QCommandLineParser& p = command.Parser();
    const bool exporting = p.isSet(kExport), importing = p.isSet(kImport);
    auto refuseStray = [&](const QStringList& options, const QString& with) -> std::optional<int> {
        for (const QString& o : options)
            if (p.isSet(o))
                return command.Refuse(
                    Say("--%1 goes with --%2", "--%1 は --%2 と使います").arg(o, with));
        return std::nullopt;
    };
    const QStringList exportOnly{kScale, kColour, kDots, kArduino};
    const QStringList importOnly{kInvert, kThreshold, kOnePerFrame, kCut};
    if (!exporting && !importing) {
        if (auto r = refuseStray(exportOnly + QStringList{kFrameMs}, kExport)) return r;
        if (auto r = refuseStray(importOnly, kImport)) return r;
        return std::nullopt;
    }
    if (exporting && importing)
        return command.Refuse(Say("--export and --import do not go together",
                                  "--export と --import は同時に使えません"));
    const QStringList files = p.positionalArguments();
    if (files.size() != 1)
        return command.Refuse(
            exporting ? Say("--export needs FILE.ani", "--export には FILE.ani が要ります")
                      : Say("--import needs OUT.ani", "--import には OUT.ani が要ります"));
    if (importing) {
        if (auto r = refuseStray(exportOnly, kExport)) return r;
        GifImportOptions options;
        options.invert = p.isSet(kInvert);
        options.onePerFrame = p.isSet(kOnePerFrame);
        if (p.isSet(kThreshold)) {
            const auto t = WholeNumber(p, kThreshold, 0, 255);
            if (!t)
                return command.Refuse(Say("--threshold takes a whole number from 0 to 255",
                                          "--threshold には 0 から 255 までの整数を指定します"));
            options.threshold = *t;
        }
        if (p.isSet(kFrameMs)) {
            const auto ms = WholeNumber(p, kFrameMs, kGifMinStepMs, kGifMaxStepMs);
            if (!ms)
                return command.Refuse(Say("--frame-ms with --import takes a whole number from %1 "
                                          "to %2",
                                          "--import の --frame-ms には %1 から %2 までの整数を"
                                          "指定します")
                                          .arg(kGifMinStepMs)
                                          .arg(kGifMaxStepMs));
            options.stepMs = *ms;
        }
        return Import(command, p.value(kImport), files.constFirst(), options, p.isSet(kCut));
    }
    if (auto r = refuseStray(importOnly, kImport)) return r;
    const QString out = p.value(kExport);
    const auto code = CodeFormatForPath(Local(out), p.isSet(kArduino));
    if (p.isSet(kArduino) && code != CodeFormat::ArduinoHeader)
        return command.Refuse(
            Say("--arduino goes with a .h file", "--arduino は .h のファイルと使います"));
    if (code) {
        for (const QString& o : {kScale, kColour, kDots, kFrameMs})
            if (p.isSet(o))
                return command.Refuse(Say("--%1 goes with a picture, not with code",
                                          "--%1 は画像の書き出しと使い、コードには使いません")
                                          .arg(o));
        return Export(command, out, files.constFirst(), {}, 0, code);
    }
    const bool gif = out.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive);
    if (!gif && !out.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return command.Refuse(Say("--export writes a .gif, .png, .h, .c, .py or .json file",
                                  "--export が書き出すのは .gif、.png、.h、.c、.py、.json の"
                                  "ファイルです"));
    PictureStyle style;
    style.litRgb = kDefaultAnimationRgb;
    if (p.isSet(kScale)) {
        const auto scale = WholeNumber(p, kScale, kMinPictureScale, kMaxPictureScale);
        if (!scale)
            return command.Refuse(Say("--scale takes a whole number from %1 to %2",
                                      "--scale には %1 から %2 までの整数を指定します")
                                      .arg(kMinPictureScale)
                                      .arg(kMaxPictureScale));
        style.scale = *scale;
    }
    int frameMs = kDefaultAnimationFrameMs;
    if (p.isSet(kFrameMs)) {
        if (!gif)
            return command.Refuse(
                Say("--frame-ms goes with a .gif", "--frame-ms は .gif と使います"));
        const auto ms = WholeNumber(p, kFrameMs, kMinGifFrameMs, kMaxGifFrameMs);
        if (!ms)
            return command.Refuse(
                Say("--frame-ms with --export takes a whole number from %1 to %2",
                    "--export の --frame-ms には %1 から %2 までの整数を指定します")
                    .arg(kMinGifFrameMs)
                    .arg(kMaxGifFrameMs));
        frameMs = *ms;
    }
    if (p.isSet(kColour)) {
        const auto rgb = ParseColour(p.value(kColour));
        if (!rgb)
            return command.Refuse(
                Say("--colour takes black, blue, red, purple, green, cyan, "
                    "yellow, white or #rrggbb",
                    "--colour には 黒色、青色、赤色、紫色、緑色、水色、黄色、白色"
                    "か #rrggbb を指定します"));
        style.litRgb = *rgb;
    }
    if (p.isSet(kDots)) {
        const QString dots = p.value(kDots);
        if (dots == QLatin1String("round"))
            style.shape = DotShape::Round;
        else if (dots == QLatin1String("square"))
            style.shape = DotShape::Square;
        else
            return command.Refuse(
                Say("--dots takes round or square", "--dots には round か square を指定します"));
    }
    return Export(command, out, files.constFirst(), style, frameMs);
}

}  // namespace glint
