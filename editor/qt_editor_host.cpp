// SPDX-License-Identifier: MIT
#include "qt_editor_host.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>

#include "gif_import_dialog.h"
#include "qt_log_font.h"
#include "qt_text.h"
#include "screen_bitmap.h"

namespace glint {

// Answers the editor model's requests for user interaction with modal Qt dialogs parented to the
// main window, so each call blocks until the user is done. The choosers share one contract: they
// return false on cancel and write the caller's output argument only after acceptance. Refreshes
// are passed on to the two callbacks given here, which must stay callable as long as the host is
// used. The preview timer lives here too, but its ticks are only relayed as a signal for the view
// to act on.
QtEditorHost::QtEditorHost(QWidget* window, std::function<void()> formChanged,
                           std::function<void()> repaintGrid)
    : window_(window), formChanged_(std::move(formChanged)), repaintGrid_(std::move(repaintGrid)) {
    previewTimer_.setInterval(kPreviewPeriodMs);
    connect(&previewTimer_, &QTimer::timeout, this, &QtEditorHost::PreviewTimerFired);
}

void QtEditorHost::ShowWarning(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, window_);
    box.exec();
}

// Only the Yes button gives true; closing the box any other way counts as no.
bool QtEditorHost::AskYesNo(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, window_);
    return box.exec() == QMessageBox::Yes;
}

void QtEditorHost::FormChanged() { formChanged_(); }
void QtEditorHost::RepaintGrid() { repaintGrid_(); }
void QtEditorHost::StartPreviewTimer() { previewTimer_.start(); }
void QtEditorHost::StopPreviewTimer() { previewTimer_.stop(); }
void QtEditorHost::SetPreviewPeriod(int ms) {
    // Out-of-range periods are pulled to the nearer limit, so a 0 becomes kMinPreviewPeriodMs and
    // not a timer that fires on every pass of the event loop.
    previewTimer_.setInterval(std::clamp(ms, kMinPreviewPeriodMs, kMaxPreviewPeriodMs));
}

ScreenBitmap QtEditorHost::DecodeBitmap(std::string_view file) { return DecodeScreenBitmap(file); }

// options is both input and output: it fills the dialog, and is replaced only on acceptance.
bool QtEditorHost::ChooseGifImport(const GifFrames& gif, int room, GifImportOptions& options) {
    GifImportDialog dialog(gif, room, options, window_);
    if (dialog.exec() != QDialog::Accepted) return false;
    options = dialog.Options();
    return true;
}

bool QtEditorHost::ChooseFont(LogFont& font) {
    QFontDialog dialog(QFontFromLogFont(font), window_);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    ApplyQFont(dialog.selectedFont(), font);
    return true;
}

// text is output only: the field starts empty whatever it holds.
bool QtEditorHost::AskCaptureText(const std::string& caption, int maxBytes, std::string& text) {
    QDialog dialog(window_);
    dialog.setWindowTitle(QString::fromStdString(caption));
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("1003"));
    edit->setAccessibleName(QString::fromStdString(caption));
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The limit counts cp932 bytes: refuse what would pass it.
    connect(edit, &QLineEdit::textEdited, edit, [edit, maxBytes](const QString& typed) {
        const QString kept = CutToCp932Bytes(typed, maxBytes);
        // setText does not emit textEdited, so the correction does not run this handler again.
        if (kept != typed) edit->setText(kept);
    });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    text = Cp932FromQString(edit->text()).value_or(std::string());
    return true;
}

// Drops characters from the end until the rest converts and fits. With maxBytes 5, three two-byte
// kana take 6 bytes, so one goes and 4 bytes remain. A character cp932 lacks makes the whole
// conversion fail, so the text is cut back to before it, losing what follows as well.
QString CutToCp932Bytes(const QString& text, int maxBytes, std::string* cp932) {
    QString t = text;
    std::optional<std::string> bytes = Cp932FromQString(t);
    while (!t.isEmpty() && (!bytes || static_cast<int>(bytes->size()) > maxBytes)) {
        t.chop(1);
        bytes = Cp932FromQString(t);
    }
    if (cp932) *cp932 = bytes.value_or(std::string());
    return t;
}

namespace {

bool RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const std::string& filter,
                   const std::string& defaultExt, const std::string& initialName,
                   std::string& path) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // One filter string may hold several filters, separated by ";;".
    dialog.setNameFilters(QString::fromStdString(filter).split(QStringLiteral(";;")));
    // Added by the dialog when the typed name has no extension.
    dialog.setDefaultSuffix(QString::fromStdString(defaultExt));
    // An initial name with a '*' is a pattern, not a name, and is left out like an empty one.
    if (!initialName.empty() && initialName.find('*') == std::string::npos) {
        // A path opens its folder with its name ready in the name field.
        const QFileInfo initial(QString::fromStdString(initialName));
        // A bare name keeps the dialog's own starting folder.
        if (initial.isAbsolute()) dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().first().toStdString();
    return true;
}

}  // namespace

bool QtEditorHost::AskOpenFileName(const std::string& filter, const std::string& defaultExt,
                                   std::string& path) {
    // Opening suggests no name, hence the empty initial name.
    return RunFileDialog(window_, QFileDialog::AcceptOpen, filter, defaultExt, {}, path);
}

bool QtEditorHost::AskSaveFileName(const std::string& filter, const std::string& defaultExt,
                                   const std::string& initialName, std::string& path) {
    return RunFileDialog(window_, QFileDialog::AcceptSave, filter, defaultExt, initialName, path);
}

}  // namespace glint
