// SPDX-License-Identifier: MIT
#include "gif_import_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>

#include "command_table.h"
#include "editor_art.h"

namespace glint {
namespace {

// Lets the user choose how a GIF becomes screens and keeps the choice in the settings.
// GifImportCommand loads the stored options, passes them to ImportGif and stores them again if
// they have changed. In the dialog the controls themselves hold the values: Options reads them,
// and a change in one of them runs Refresh, which makes the preview and the screen count anew. The
// dialog keeps a reference to the frames, so they must outlive it.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
QString Key(const char* name) { return QStringLiteral("Import/") + QLatin1String(name); }

// Text that is not a number, or a number outside lo..hi, gives the fallback, so settings edited by
// hand cannot bring in a value out of range. A stored Threshold of 300, for one, comes back as
// kGifAutoThreshold.
int Stored(const QSettingsProfileStore& settings, const char* name, int fallback, int lo, int hi) {
    bool ok = false;
    const int v = settings.Value(Key(name)).toInt(&ok);
    return ok && v >= lo && v <= hi ? v : fallback;
}

// Pixels a dot takes in the preview.
constexpr int kPreviewPitch = 4;

// A dot fills 3 x 3 pixels of its 4 x 4 cell and leaves a black line at the right and below. The
// dot in column 2, row 1 covers x 8..10 and y 4..6.
QPixmap PreviewPicture(const AniScreen& screen) {
    QImage image(kAniColumns * kPreviewPitch, kAniRows * kPreviewPitch, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int c = 0; c < kAniColumns; ++c)
        for (int r = 0; r < kAniRows; ++r) {
            // A screen holds one bit mask a column, with kAniTopRow as the top dot and each lower
            // row one bit further right.
            const QRgb colour =
                (screen[size_t(c)] & (kAniTopRow >> r)) ? kLitDotColour : 0xFF404040;
            for (int y = 0; y < kPreviewPitch - 1; ++y)
                for (int x = 0; x < kPreviewPitch - 1; ++x)
                    image.setPixel(c * kPreviewPitch + x, r * kPreviewPitch + y, colour);
        }
    return QPixmap::fromImage(image);
}

}  // namespace

GifImportOptions LoadGifImportOptions(const QSettingsProfileStore& settings) {
    GifImportOptions o;
    o.invert = Stored(settings, "Invert", 0, 0, 1) != 0;
    // kGifAutoThreshold is both the fallback and the lowest value let through, so a stored
    // automatic threshold survives loading.
    o.threshold = Stored(settings, "Threshold", kGifAutoThreshold, kGifAutoThreshold, 255);
    o.stepMs = Stored(settings, "StepTime", kGifDefaultStepMs, kGifMinStepMs, kGifMaxStepMs);
    o.onePerFrame = Stored(settings, "OnePerFrame", 0, 0, 1) != 0;
    return o;
}

void StoreGifImportOptions(QSettingsProfileStore& settings, const GifImportOptions& o) {
    // Gathers the four values into one write of the settings.
    ProfileWriteBatch batch(settings);
    settings.SetValue(Key("Invert"), o.invert ? 1 : 0);
    settings.SetValue(Key("Threshold"), o.threshold);
    settings.SetValue(Key("StepTime"), o.stepMs);
    settings.SetValue(Key("OnePerFrame"), o.onePerFrame ? 1 : 0);
}

GifImportDialog::GifImportDialog(const GifFrames& gif, int room, const GifImportOptions& options,
                                 QWidget* parent)
    : QDialog(parent), gif_(gif), room_(room) {
    setWindowTitle(Text(kGifImportCaption));
    auto* form = new QFormLayout(this);
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setAccessibleName(Text("最初のフレーム"));
    form->addRow(preview_);
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("counts"));
    counts_->setWordWrap(true);
    form->addRow(counts_);
    // Each field is named by its label (the label is its buddy).
    invert_ = new QCheckBox(Text("反転"), this);
    invert_->setChecked(options.invert);
    form->addRow(invert_);
    threshold_ = new QSpinBox(this);
    threshold_->setRange(kGifAutoThreshold, 255);
    // A spin box shows this text at its minimum, so the range has to start at kGifAutoThreshold.
    threshold_->setSpecialValueText(Text("自動"));
    threshold_->setValue(options.threshold);
    form->addRow(Text("しきい値"), threshold_);
    step_ = new QSpinBox(this);
    step_->setRange(kGifMinStepMs, kGifMaxStepMs);
    step_->setSuffix(Text(" ms"));
    step_->setValue(options.stepMs);
    form->addRow(Text("１スクリーンの表示時間"), step_);
    onePerFrame_ = new QCheckBox(Text("１フレームを１スクリーンに"), this);
    onePerFrame_->setChecked(options.onePerFrame);
    form->addRow(onePerFrame_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Connected after the controls have their first values. Refresh reads all four of them, so a
    // signal during the set-up would reach pointers that are still null.
    connect(invert_, &QCheckBox::toggled, this, &GifImportDialog::Refresh);
    connect(onePerFrame_, &QCheckBox::toggled, this, &GifImportDialog::Refresh);
    connect(threshold_, &QSpinBox::valueChanged, this, &GifImportDialog::Refresh);
    connect(step_, &QSpinBox::valueChanged, this, &GifImportDialog::Refresh);
    Refresh();
}

GifImportOptions GifImportDialog::Options() const {
    GifImportOptions o;
    o.invert = invert_->isChecked();
    o.threshold = threshold_->value();
    o.stepMs = step_->value();
    o.onePerFrame = onePerFrame_->isChecked();
    return o;
}

void GifImportDialog::Refresh() {
    const GifImportOptions o = Options();
    // A disabled step keeps its number, and Options still returns it, so it is there again when
    // the box is unticked.
    step_->setEnabled(!o.onePerFrame);
    preview_->setPixmap(PreviewPicture(PreviewScreen()));
    const int screens = GifScreenCount(gif_, o);
    QString text = Text("%1 × %2 画素、%3 フレーム：%4 スクリーンになります。")
                       .arg(gif_.width)
                       .arg(gif_.height)
                       .arg(gif_.FrameCount())
                       .arg(screens);
    // This is a notice and no limit: with 40 screens and room for 30 the sentence is added, and OK
    // stays enabled.
    if (screens > room_) text += Text("入るのは %1 スクリーンです。").arg(room_);
    counts_->setText(text);
}

bool GifImportCommand(EditorState& s, EditorHost& host) {
    QSettingsProfileStore settings(Text(kAppTitle));
    GifImportOptions options = LoadGifImportOptions(settings);
    const GifImportOptions before = options;
    const bool done = ImportGif(s, host, options);
    // The result in done plays no part here, so changed options are stored even when the import
    // did not go through.
    if (!(options == before)) StoreGifImportOptions(settings, options);
    return done;
}

}  // namespace glint
