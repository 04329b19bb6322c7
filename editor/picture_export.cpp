// SPDX-License-Identifier: MIT
#include "picture_export.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QSpinBox>
#include <cerrno>
#include <span>

#include "gif_export.h"
#include "png_export.h"
#include "reelcraft_view.h"
#include "write_failure.h"

namespace glint {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr const char* kColourNames[] = {"黒色", "青色", "赤色", "紫色",
                                        "緑色", "水色", "黄色", "白色"};
constexpr char kGifSaveFilter[] = "GIF ﾌｧｲﾙ (*.gif)";
constexpr char kPngSaveFilter[] = "PNG ﾌｧｲﾙ (*.png)";
constexpr char kPictureSaveFailed[] = "画像の保存に失敗しました。";

QString Key(const char* name) { return QStringLiteral("Export/") + QLatin1String(name); }

int Stored(const QSettingsProfileStore& settings, const char* name, int fallback, int lo, int hi) {
    bool ok = false;
    const int v = settings.Value(Key(name)).toInt(&ok);
    return ok && v >= lo && v <= hi ? v : fallback;
}

// The picture's name: the document's, beside it.
std::string InitialName(const QString& documentPath, const QString& title, const char* extension) {
    const QString suffix = QStringLiteral(".") + QLatin1String(extension);
    if (documentPath.isEmpty())
        return QFileInfo(QDir::current(), title + suffix).absoluteFilePath().toStdString();
    const QFileInfo doc(documentPath);
    return QFileInfo(doc.absoluteDir(), doc.completeBaseName() + suffix)
        .absoluteFilePath()
        .toStdString();
}

void Export(CReelcraftView& view, QSettingsProfileStore& settings, ExportOptionsDialog::Kind kind,
            const QString& documentPath, const QString& title) {
    const bool gif = kind == ExportOptionsDialog::Kind::Gif;
    ExportOptionsDialog dialog(kind, LoadExportOptions(settings), &view);
    if (dialog.exec() != QDialog::Accepted) return;
    const ExportOptions options = dialog.Options();
    StoreExportOptions(settings, options);
    const EditorState& s = view.State();
    const ScreenBuffer& b = ActiveBuffer(s);
    const std::span<const AniScreen> screens(b.screens.data(), size_t(b.count));
    if (!gif && options.sheet && !SheetFits(b.count, options.style.scale)) {
        const PictureSize size = SheetSize(b.count, options.style.scale);
        view.Host().ShowWarning(
            Text("%1 スクリーンの一覧はドットの大きさ %2 画素で %3 × %4 画素になり、一辺 %5 画素か "
                 "%6 画素を超えます。入る最大の大きさは %7 画素です。")
                .arg(b.count)
                .arg(options.style.scale)
                .arg(size.width)
                .arg(size.height)
                .arg(kMaxSheetSide)
                .arg(kMaxSheetPixels)
                .arg(LargestSheetScale(b.count))
                .toStdString(),
            kEditorErrorCaption);
        return;
    }
    std::string path;
    if (!view.Host().AskSaveFileName(gif ? kGifSaveFilter : kPngSaveFilter, gif ? "gif" : "png",
                                     InitialName(documentPath, title, gif ? "gif" : "png"), path))
        return;
    errno = 0;
    const QString file = QString::fromStdString(path);
    bool ok = false;
    if (gif)
        ok = WriteAnimatedGif(QFile::encodeName(file).toStdString(), screens, options.style,
                              options.frameMs);
    else
        ok = WritePng(file, options.sheet ? DrawSheet(screens, options.style)
                                          : DrawScreen(DisplayedScreen(s), options.style));
    if (!ok)
        view.Host().ShowWarning(
            WriteFailureText(kPictureSaveFailed, QFileInfo(file).absoluteFilePath().toStdString(),
                             errno ? errno : EIO),
            kEditorErrorCaption);
}

}  // namespace

ExportOptions LoadExportOptions(const QSettingsProfileStore& settings) {
    ExportOptions o;
    o.style.shape = Stored(settings, "Square", 0, 0, 1) ? DotShape::Square : DotShape::Round;
    o.style.scale =
        Stored(settings, "Scale", kDefaultPictureScale, kMinPictureScale, kMaxPictureScale);
    o.colourCode = Stored(settings, "Colour", 1, 0, 7);
    o.style.litRgb = LedCodeRgb(o.colourCode);
    o.frameMs =
        Stored(settings, "FrameTime", kDefaultAnimationFrameMs, kMinGifFrameMs, kMaxGifFrameMs);
    o.sheet = Stored(settings, "Sheet", 1, 0, 1) != 0;
    return o;
}

void StoreExportOptions(QSettingsProfileStore& settings, const ExportOptions& o) {
    ProfileWriteBatch batch(settings);
    settings.SetValue(Key("Square"), o.style.shape == DotShape::Square ? 1 : 0);
    settings.SetValue(Key("Scale"), o.style.scale);
    settings.SetValue(Key("Colour"), o.colourCode);
    settings.SetValue(Key("FrameTime"), o.frameMs);
    settings.SetValue(Key("Sheet"), o.sheet ? 1 : 0);
}

ExportOptionsDialog::ExportOptionsDialog(Kind kind, const ExportOptions& options, QWidget* parent)
    : QDialog(parent), options_(options) {
    setWindowTitle(Text(kind == Kind::Gif ? "GIF保存" : "PNG保存"));
    auto* form = new QFormLayout(this);
    // Each field is named by its label (the label is its buddy).
    shape_ = new QComboBox(this);
    shape_->addItems({Text("丸いドット"), Text("四角い画素")});
    shape_->setCurrentIndex(options.style.shape == DotShape::Square ? 1 : 0);
    form->addRow(Text("ドットの形"), shape_);
    scale_ = new QSpinBox(this);
    scale_->setRange(kMinPictureScale, kMaxPictureScale);
    scale_->setValue(options.style.scale);
    scale_->setSuffix(Text(" 画素"));
    form->addRow(Text("ドットの大きさ"), scale_);
    colour_ = new QComboBox(this);
    for (const char* name : kColourNames) colour_->addItem(Text(name));
    colour_->setCurrentIndex(options.colourCode);
    form->addRow(Text("点灯色"), colour_);
    if (kind == Kind::Gif) {
        frameMs_ = new QSpinBox(this);
        frameMs_->setRange(kMinGifFrameMs, 65535);
        frameMs_->setValue(options.frameMs);
        frameMs_->setSuffix(Text(" ms"));
        form->addRow(Text("１枚の表示時間"), frameMs_);
    } else {
        range_ = new QComboBox(this);
        range_->addItems({Text("全スクリーンの一覧"), Text("表示スクリーン")});
        range_->setCurrentIndex(options.sheet ? 0 : 1);
        form->addRow(Text("保存する範囲"), range_);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

ExportOptions ExportOptionsDialog::Options() const {
    ExportOptions o = options_;
    o.style.shape = shape_->currentIndex() == 1 ? DotShape::Square : DotShape::Round;
    o.style.scale = scale_->value();
    o.colourCode = colour_->currentIndex();
    o.style.litRgb = LedCodeRgb(o.colourCode);
    if (frameMs_) o.frameMs = frameMs_->value();
    if (range_) o.sheet = range_->currentIndex() == 0;
    return o;
}

void ExportGifCommand(CReelcraftView& view, QSettingsProfileStore& settings,
                      const QString& documentPath, const QString& documentTitle) {
    Export(view, settings, ExportOptionsDialog::Kind::Gif, documentPath, documentTitle);
}

void ExportPngCommand(CReelcraftView& view, QSettingsProfileStore& settings,
                      const QString& documentPath, const QString& documentTitle) {
    Export(view, settings, ExportOptionsDialog::Kind::Png, documentPath, documentTitle);
}

}  // namespace glint
