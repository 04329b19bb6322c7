// SPDX-License-Identifier: MIT
// The question a first run asks when the folder it starts in holds nothing to
// show: the demo (copied as --demo copies it), a folder of the user's, or
// neither (the board then runs in that folder as it is).
#pragma once

#include <QMessageBox>
#include <QString>

namespace glint {

inline constexpr char kFolderQuestionCaption[] = "表示するフォルダー";
inline constexpr char kFolderQuestionText[] =
    "%1 には表示するファイルがありません。\n表示するフォルダーを選んでください。";
inline constexpr char kDemoButton[] = "デモ";
inline constexpr char kChooseFolderButton[] = "フォルダー...";
inline constexpr char kCancelButton[] = "ｷｬﾝｾﾙ";

class FolderQuestion : public QMessageBox {
public:
    // emptyFolder: the folder that holds nothing, named in the text.
    FolderQuestion(const QString& emptyFolder, QWidget* parent = nullptr);

    QPushButton* DemoButton() const { return demo_; }
    QPushButton* FolderButton() const { return folder_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QPushButton* demo_;
    QPushButton* folder_;
    QPushButton* cancel_;
};

// Runs the question; the folder to show: the user's demo copy (made now if
// needed; demoSource is the shipped demo), a chosen folder, or empty when the
// user declined or the demo could not be copied (the reason in error).
QString AskContentFolder(const QString& emptyFolder, const QString& demoSource, QString& error);

}  // namespace glint
