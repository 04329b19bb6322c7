// SPDX-License-Identifier: MIT
// The file dialog answer chooses exactly the path it was given, whether or not
// the name field has the focus when it types (Qt's selectFile does not), in
// every kind of dialog the programs open, and fails instead of hanging when
// the dialog will not take the path.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include "file_dialog_answer.h"
#include "modal_answer.h"

namespace glint::testing {
namespace {

struct DialogCase {
    const char* name;
    QFileDialog::AcceptMode accept;
    QFileDialog::FileMode mode;
    const char* target;  // in the chosen folder; "" is the folder itself
    bool exists;
};

class FileDialogAnswerTest : public ::testing::TestWithParam<std::tuple<DialogCase, bool>> {};

TEST_P(FileDialogAnswerTest, ChoosesExactlyThePathTyped) {
    const auto& [c, focused] = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The dialog opens in another folder holding a file of the same name, so a
    // name read against the wrong folder picks the wrong file.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("start")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("chosen/sub")));
    for (const char* folder : {"start", "chosen"}) {
        QFile f(root.filePath(QStringLiteral("%1/%2").arg(folder, "in.ani")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString target = QDir::cleanPath(root.filePath(QStringLiteral("chosen/") + c.target));
    ASSERT_EQ(QFileInfo::exists(target), c.exists);

    QFileDialog dialog(nullptr, QStringLiteral("pick"), root.filePath(QStringLiteral("start")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(c.accept);
    dialog.setFileMode(c.mode);
    bool hadFocus = false;
    ModalAnswer answers(std::vector<ModalAnswer::Act>{[&, focused](QWidget* w) {
                                                          if (focused) {
                                                              QApplication::setActiveWindow(w);
                                                              auto* name = w->findChild<QLineEdit*>(
                                                                  QStringLiteral("fileNameEdit"));
                                                              name->setFocus();
                                                              hadFocus = name->hasFocus();
                                                          }
                                                          ChooseInFileDialog(target)(w);
                                                      },
                                                      [](QWidget* w) {
                                                          // Only the save over an existing file
                                                          // asks this.
                                                          auto* box = qobject_cast<QMessageBox*>(w);
                                                          ASSERT_NE(box, nullptr);
                                                          box->button(QMessageBox::Yes)->click();
                                                      }});
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(hadFocus, focused);
    ASSERT_EQ(dialog.selectedFiles().size(), 1);
    EXPECT_EQ(QDir::cleanPath(dialog.selectedFiles().first()), target);
}

const DialogCase kDialogs[] = {
    {"OpenAnExistingFile", QFileDialog::AcceptOpen, QFileDialog::ExistingFile, "in.ani", true},
    {"SaveANewFile", QFileDialog::AcceptSave, QFileDialog::AnyFile, "new.ani", false},
    {"SaveOverAFileAndSayYes", QFileDialog::AcceptSave, QFileDialog::AnyFile, "in.ani", true},
    {"ChooseAFolder", QFileDialog::AcceptOpen, QFileDialog::Directory, "sub", true},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, FileDialogAnswerTest,
                         ::testing::Combine(::testing::ValuesIn(kDialogs), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_NameFieldFocused"
                                                             : "_NameFieldNotFocused");
                         });

TEST(FileDialogAnswer, APathTheDialogWillNotTakeFailsAndClosesIt) {
    QTemporaryDir root;
    QFileDialog dialog(nullptr, QStringLiteral("pick"), root.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswer answer(ChooseInFileDialog(root.filePath(QStringLiteral("missing.ani"))));
            result = dialog.exec();
        },
        "does not take");
    EXPECT_EQ(result, QDialog::Rejected);
}

}  // namespace
}  // namespace glint::testing
