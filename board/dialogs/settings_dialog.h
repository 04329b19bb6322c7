// SPDX-License-Identifier: MIT
// "設定": colours, fonts, speeds, editor launch, selections, the clock and
// time banner, the port, the start-up choice, the schedule and the content
// folder (the board's, SetFolder), on a working copy of the settings. OK checks every number first;
// nothing reaches the board here (the caller applies Form() after OK).
#pragma once

#include <QCheckBox>
#include <array>
#include <functional>

#include "board_host.h"
#include "clock.h"
#include "dialog_controls.h"
#include "launcher.h"
#include "up_down.h"

namespace glint {

inline constexpr int kScheduleButtonId = 1059;
// The content folder's row (ours, beyond the template's controls).
inline constexpr int kFolderEditId = 1090;
inline constexpr int kFolderButtonId = 1091;
// The web remote's address and password (server mode, when it serves).
inline constexpr int kWebAccessId = 1092;
inline constexpr int kWebPasswordId = 1093;

// 編集 when nothing could open the file: the box names the file's full path.
inline constexpr char kNoEditorSuffix[] = " を開くプログラムがありません。";
inline constexpr char kEditCaption[] = "編集";

struct SettingsServices {
    BoardHost& host;  // the font dialog
    Launcher& launcher;
    EditorLookup lookup;
    Clock& clock;  // the schedule dialog's running caption
};

class SettingsDialog : public TemplateDialog {
    Q_OBJECT
public:
    SettingsDialog(const SettingsForm& form, SettingsServices services, QWidget* parent = nullptr);

    const SettingsForm& Form() const { return form_; }
    // The content folder the board reads now (shown in its row, where 編集
    // opens files); the current folder until set.
    void SetFolder(const QString& folder);
    // The folder chosen with "フォルダー..."; empty when none was.
    QString ChosenFolder() const { return chosenFolder_; }
    QLineEdit* FolderEdit() const { return folderEdit_; }
    // Server mode: a read-only row with the web remote's URL and password.
    // The web remote's URL, and a button that makes a new admin password
    // with newPassword and shows it this once (the board keeps only its hash).
    void ShowWebAccess(const QString& url, std::function<QString()> newPassword);

    void accept() override;

private:
    struct EditButton {
        int id;
        SettingsField number;
        std::string (*fileName)(int);
        bool animation;
    };

    void BuildStandardColumn();
    void BuildSplitColumn();
    void BuildAnimationColumn();
    void BuildRightSide();
    void BuildServerFields();
    // A text field checked by check (message or empty); false after the message.
    bool TakeText(QLineEdit* edit, std::string (*check)(std::string_view), std::string& into);
    void BuildFolderRow();
    void HideForMode();
    QPushButton* AddColourButton(int id, const QString& caption, int field, DuRect r);
    QPushButton* AddFontButton(int id, LogFont& font, DuRect r);
    void AddSpeed(SettingsField field, int id, DuRect label, DuRect edit);
    void AddFileNumber(SettingsField field, int id, int upDownId, const QString& name, DuRect edit);
    void AddEditButton(const EditButton& button, DuRect r);
    void AddShowCheck(int id, int which, DuRect r);
    void AddSelectButton(int id, std::string& selection, DuRect r);

    // Controls into the working copy; the numbers checked in order, stopping
    // at the first bad one (message shown, focus on it).
    bool TransferIn();
    void ShowNumbers();
    void LaunchEditor(const EditButton& button);
    void OnShowClicked(int which);

    SettingsForm form_;
    SettingsServices services_;
    std::array<QLineEdit*, kSettingsFieldOrder.size()> numbers_{};
    std::array<QCheckBox*, 3> showChecks_{};  // 表示: comment, split, animation
    QCheckBox *clock_ = nullptr, *jikoku_ = nullptr, *start_ = nullptr;
    QLineEdit *listenAddress_ = nullptr, *allowFrom_ = nullptr;  // server mode
    std::vector<QWidget*> hideInServer_, hideInSchedule_, hideInNormal_;
    QLineEdit* folderEdit_ = nullptr;
    QString folder_;
    QString chosenFolder_;
};

// Starts the first of requests; when it fails, the next, and when none is
// left, says so in a box naming path (over parent while it exists).
void LaunchFirst(Launcher& launcher, std::vector<LaunchRequest> requests, const QString& path,
                 QWidget* parent);

}  // namespace glint
