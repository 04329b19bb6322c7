// SPDX-License-Identifier: MIT
#include "remote_host.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace glint {
namespace {

QString RunFileDialog(QWidget* parent, const QString& filter, const QString& suffix,
                      QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

}  // namespace

void QtRemoteHost::Message(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::warning(parent, caption.isEmpty() ? QCoreApplication::applicationName() : caption,
                         text);
}

bool QtRemoteHost::Ask(QWidget* parent, const QString& caption, const QString& text) {
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

QString QtRemoteHost::OpenFileName(QWidget* parent, const QString& filter, const QString& suffix) {
    return RunFileDialog(parent, filter, suffix, QFileDialog::AcceptOpen);
}

QString QtRemoteHost::SaveFileName(QWidget* parent, const QString& filter, const QString& suffix) {
    return RunFileDialog(parent, filter, suffix, QFileDialog::AcceptSave);
}

}  // namespace glint
