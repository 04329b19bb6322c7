// "設定": colours, fonts, speeds, editor launch, selections, the clock and
// time banner, the port, the start-up choice and the schedule, on a working
// copy of the settings. OK checks every number first; nothing reaches the
// board here (the caller applies Form() after OK).
#pragma once

#include <QCheckBox>
#include <array>

#include "board_host.h"
#include "clock.h"
#include "dialog_controls.h"
#include "launcher.h"
#include "up_down.h"

namespace glint {

inline constexpr int kScheduleButtonId = 1059;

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
};

}  // namespace glint
