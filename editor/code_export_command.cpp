// SPDX-License-Identifier: MIT
#include "code_export_command.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <cerrno>
#include <span>

#include "code_export.h"
#include "dot_picture.h"
#include "reelcraft_view.h"
#include "write_failure.h"

namespace glint {
namespace {

// Runs the code export from dialog to disk. The chosen filter supplies a missing extension and
// separates the two header kinds, the finished path then decides the format, and the active
// buffer's screens go to WriteCodeFile. Cancelling ends the command silently, while a failed write
// shows a warning built from errno.
constexpr char kCodeSaveFailed[] = "ｺｰﾄﾞの保存に失敗しました。";
// Zero-based position in CodeExportFilters; reordering that list means changing this too.
constexpr int kArduinoFilter = 1;

}  // namespace

QStringList CodeExportFilters() {
    return {QString::fromUtf8("C ﾍｯﾀﾞｰ (*.h)"), QString::fromUtf8("Arduino ﾍｯﾀﾞｰ PROGMEM (*.h)"),
            QString::fromUtf8("C ｿｰｽ (*.c)"), QString::fromUtf8("Python (*.py)"),
            QString::fromUtf8("JSON (*.json)")};
}

void ExportCodeCommand(CReelcraftView& view) {
    QFileDialog dialog(&view);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(QString::fromUtf8("ｺｰﾄﾞ保存"));
    const QStringList filters = CodeExportFilters();
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString file = dialog.selectedFiles().first();
    // A name typed without an extension takes the chosen filter's.
    const QString filter = dialog.selectedNameFilter();
    // For "Python (*.py)" the text from the last dot on is ".py)", and dropping the bracket leaves
    // ".py".
    if (QFileInfo(file).suffix().isEmpty())
        file += filter.mid(filter.lastIndexOf(QLatin1String("*.")) + 1).chopped(1);
    const std::string path = QFile::encodeName(file).toStdString();
    // Both header filters end in .h, so the extension alone cannot tell them apart.
    const bool arduino = filters.indexOf(dialog.selectedNameFilter()) == kArduinoFilter;
    // A name typed with another known extension wins over the filter.
    const CodeFormat format =
        CodeFormatForPath(path, arduino)
            .value_or(arduino ? CodeFormat::ArduinoHeader : CodeFormat::CHeader);
    const ScreenBuffer& b = ActiveBuffer(view.State());
    // Cleared first so that an older error is not reported; a failure that leaves it 0 is shown as
    // EIO.
    errno = 0;
    if (!WriteCodeFile(path, std::span<const AniScreen>(b.screens.data(), size_t(b.count)), format,
                       kDefaultAnimationFrameMs))
        view.Host().ShowWarning(
            WriteFailureText(kCodeSaveFailed, QFileInfo(file).absoluteFilePath().toStdString(),
                             errno ? errno : EIO),
            kEditorErrorCaption);
}

}  // namespace glint
