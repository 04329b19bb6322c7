// SPDX-License-Identifier: MIT
#include "dialog_controls.h"

#include <QFileDialog>
#include <QMessageBox>

namespace glint {

// Gives dialogs a common frame, a folder chooser, a warning box and a checked integer read. The
// constructor measures its units with the same font it sets, so that template sizes and text
// agree. The helpers run nested event loops and return only when their box has closed.
TemplateDialog::TemplateDialog(int widthDu, int heightDu, const QString& caption, QWidget* parent)
    : QDialog(parent), FormBuilder(this, DialogUnits(TemplateFont())) {
    setFont(TemplateFont());
    setWindowTitle(caption);
    setCursor(Qt::ArrowCursor);  // the panel behind may hide the cursor
    setFixedSize(Units().Size(widthDu, heightDu));
}

void TemplateDialog::AddOkCancel(DuRect ok, DuRect cancel) {
    QPushButton* okButton = AddButton(1, QStringLiteral("OK"), ok);
    okButton->setDefault(true);
    QPushButton* cancelButton = AddButton(2, QStringLiteral("ｷｬﾝｾﾙ"), cancel);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString ChooseFolder(QWidget* parent, const QString& start) {
    QFileDialog dialog(parent, QString::fromUtf8(kFolderChooserCaption), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Cancelling and an empty selection both come back as an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void ShowWarningBox(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

// A caller that gets nullopt should just stop, as the user has already been told.
std::optional<int> TakeInt(QLineEdit* edit, IntRange range) {
    const IntCheck check = CheckIntField(edit->text().toStdString(), range);
    if (check.value) return *check.value;
    ShowWarningBox(edit->window(), QString::fromStdString(check.message),
                   QString::fromUtf8(kValidationCaption));
    // Done after the box has closed, so that typing replaces the refused text.
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

}  // namespace glint
