// SPDX-License-Identifier: MIT
#include "folder_question.h"

#include <QDir>
#include <QPushButton>

#include "demo_folder.h"
#include "dialog_controls.h"

namespace glint {

// Builds the three-button question and turns the click into a folder path. AskContentFolder makes
// a fresh box for each round and returns a path for the demo or a chosen folder. An empty result
// means the user declined or the demo copy failed, and only the failure sets error.
FolderQuestion::FolderQuestion(const QString& emptyFolder, QWidget* parent)
    : QMessageBox(QMessageBox::Question, QString::fromUtf8(kFolderQuestionCaption),
                  QString::fromUtf8(kFolderQuestionText).arg(QDir::toNativeSeparators(emptyFolder)),
                  QMessageBox::NoButton, parent) {
    demo_ = addButton(QString::fromUtf8(kDemoButton), QMessageBox::AcceptRole);
    folder_ = addButton(QString::fromUtf8(kChooseFolderButton), QMessageBox::ActionRole);
    cancel_ = addButton(QString::fromUtf8(kCancelButton), QMessageBox::RejectRole);
    setDefaultButton(demo_);
    // Escape or closing the box then counts as the cancel button.
    setEscapeButton(cancel_);
}

QString AskContentFolder(const QString& emptyFolder, const QString& demoSource, QString& error) {
    for (;;) {
        FolderQuestion question(emptyFolder);
        question.exec();
        if (question.clickedButton() == question.DemoButton()) {
            const QString demo = UserDemoFolder();
            if (!CopyDemoOnce(demoSource, demo, error)) return {};
            return demo;
        }
        // Any click but the demo or folder button ends the loop, so only a cancelled chooser comes
        // round again.
        if (question.clickedButton() != question.FolderButton()) return {};
        // A cancelled chooser asks again rather than starting with nothing.
        if (QString chosen = ChooseFolder(nullptr, QDir::homePath()); !chosen.isEmpty())
            return chosen;
    }
}

}  // namespace glint
