// SPDX-License-Identifier: MIT
// Building blocks of the signboard's dialogs: controls placed in template
// dialog units and named by their template id, the warning box, and integer
// edits checked with the framework's messages.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <optional>

#include "dialog_units.h"
#include "settings_rules.h"

namespace glint {

// Caption of the integer-field messages: the program's own name.
inline constexpr char kValidationCaption[] = "Glint_board";

struct DuRect {
    int x, y, w, h;
};

// A dialog in the template font, fixed at its template size.
class TemplateDialog : public QDialog {
public:
    TemplateDialog(int widthDu, int heightDu, const QString& caption, QWidget* parent);

protected:
    // Controls added from here on sit in a titled group box (coordinates stay
    // the dialog's), until EndGroup.
    void BeginGroup(const QString& title, DuRect r);
    void EndGroup();
    // Where the next control goes: the dialog or the open group box.
    QWidget* Container() const { return container_; }
    void Place(QWidget* control, DuRect r) const;
    QPushButton* AddButton(int id, const QString& caption, DuRect r);
    QCheckBox* AddCheck(int id, const QString& caption, DuRect r);
    // An edit named for assistive technology by the label beside it (or the
    // name given where none shows).
    QLineEdit* AddEdit(int id, const QString& accessibleName, DuRect r);
    QLabel* AddLabel(const QString& text, DuRect r, int id = 0);
    // OK (id 1) as the default button and "ｷｬﾝｾﾙ" (id 2).
    void AddOkCancel(DuRect ok, DuRect cancel);

    DialogUnits units_;

private:
    QWidget* container_ = this;
    int containerX_ = 0, containerY_ = 0;
};

inline constexpr char kFolderChooserCaption[] = "フォルダーの選択";

// A folder chosen in the folder dialog (caption kFolderChooserCaption),
// starting at `start`; empty when cancelled.
QString ChooseFolder(QWidget* parent, const QString& start);

// Modal warning box with OK.
void ShowWarningBox(QWidget* parent, const QString& text, const QString& caption);

// The edit's integer in range, or the message shown and the focus (with the
// text selected) put on the edit.
std::optional<int> TakeInt(QLineEdit* edit, IntRange range);

}  // namespace glint
