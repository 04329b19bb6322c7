// SPDX-License-Identifier: MIT
// Answering a file dialog as a person does: go to the file's folder, type its
// name into the dialog's name field and press the accept button. Qt's
// QFileDialog::selectFile leaves the name field alone while that field has the
// focus, so a test that calls it answers right or wrong by when the focus
// arrived; typed text and a pressed button do not depend on focus. The answer
// fails the test when the dialog stays open afterwards, and closes it.
#pragma once

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "modal_answer.h"
#include "modal_watchdog.h"

namespace glint::testing {

// Chooses path (a file, or a folder in a folder dialog) in dialog now.
inline void TypeIntoFileDialog(QFileDialog& dialog, const QString& path) {
    const QString title = dialog.windowTitle();
    const QFileInfo info(QDir::cleanPath(path));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!name || !buttons) {
        ADD_FAILURE() << "file dialog \"" << title.toStdString() << "\" has no name field";
        CloseModal(&dialog);
        return;
    }
    // The folder first, so that the name is read against the folder it is in
    // (the dialog may show it as a bare name once the list selects the file).
    dialog.setDirectory(info.absolutePath());
    name->clear();
    QTest::keyClicks(name, info.fileName());
    QPushButton* accept =
        buttons->button(dialog.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                       : QDialogButtonBox::Open);
    if (!accept || !accept->isEnabled()) {
        ADD_FAILURE() << "file dialog \"" << title.toStdString() << "\" does not take "
                      << path.toStdString() << ": its button is disabled";
        CloseModal(&dialog);
        return;
    }
    accept->click();
    if (dialog.isVisible()) {
        ADD_FAILURE() << "file dialog \"" << title.toStdString() << "\" stayed open after "
                      << path.toStdString() << " was typed; it shows "
                      << dialog.directory().path().toStdString();
        CloseModal(&dialog);
    }
}

// The answer for a ModalAnswer: the next modal window must be a file dialog,
// which gets path.
inline ModalAnswer::Act ChooseInFileDialog(const QString& path) {
    return [path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            ADD_FAILURE() << "expected a file dialog for " << path.toStdString() << ", got "
                          << DescribeWindow(w).toStdString();
            CloseModal(w);
            return;
        }
        // From outside the answer's own timer call: accepting may ask a question
        // (replace the file?) that another answer must be free to reach.
        QTimer::singleShot(0, dialog, [dialog = QPointer<QFileDialog>(dialog), path] {
            if (dialog) TypeIntoFileDialog(*dialog, path);
        });
    };
}

}  // namespace glint::testing
