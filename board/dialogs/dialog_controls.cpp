// SPDX-License-Identifier: MIT
#include "dialog_controls.h"

#include <QFileDialog>
#include <QMessageBox>

namespace glint {

TemplateDialog::TemplateDialog(int widthDu, int heightDu, const QString& caption, QWidget* parent)
    : QDialog(parent), units_(TemplateFont()) {
    setFont(TemplateFont());
    setWindowTitle(caption);
    setCursor(Qt::ArrowCursor);  // the panel behind may hide the cursor
    setFixedSize(units_.Size(widthDu, heightDu));
}

void TemplateDialog::BeginGroup(const QString& title, DuRect r) {
    auto* group = new QGroupBox(title, this);
    Place(group, r);
    container_ = group;
    containerX_ = r.x;
    containerY_ = r.y;
}

void TemplateDialog::EndGroup() {
    container_ = this;
    containerX_ = containerY_ = 0;
}

void TemplateDialog::Place(QWidget* control, DuRect r) const {
    const QPoint origin = units_.Point(containerX_, containerY_);
    control->setGeometry(units_.Rect(r.x, r.y, r.w, r.h).translated(-origin));
}

QPushButton* TemplateDialog::AddButton(int id, const QString& caption, DuRect r) {
    auto* button = new QPushButton(caption, container_);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    Place(button, r);
    return button;
}

QCheckBox* TemplateDialog::AddCheck(int id, const QString& caption, DuRect r) {
    auto* check = new QCheckBox(caption, container_);
    check->setObjectName(QString::number(id));
    Place(check, r);
    return check;
}

QLineEdit* TemplateDialog::AddEdit(int id, const QString& accessibleName, DuRect r) {
    auto* edit = new QLineEdit(container_);
    edit->setObjectName(QString::number(id));
    edit->setAccessibleName(accessibleName);
    Place(edit, r);
    return edit;
}

QLabel* TemplateDialog::AddLabel(const QString& text, DuRect r, int id) {
    auto* label = new QLabel(text, container_);
    if (id) label->setObjectName(QString::number(id));
    Place(label, r);
    return label;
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void ShowWarningBox(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<int> TakeInt(QLineEdit* edit, IntRange range) {
    const IntCheck check = CheckIntField(edit->text().toStdString(), range);
    if (check.value) return *check.value;
    ShowWarningBox(edit->window(), QString::fromStdString(check.message),
                   QString::fromUtf8(kValidationCaption));
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

}  // namespace glint
