// SPDX-License-Identifier: MIT
// Building blocks of the signboard's dialogs: a dialog in the template font
// whose controls the form builder places, the warning box, and integer edits
// checked with the framework's messages.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <optional>

#include "form_builder.h"
#include "settings_rules.h"

namespace glint {

// Caption of the integer-field messages: the program's own name.
inline constexpr char kValidationCaption[] = "Glint_board";

// A dialog in the template font, fixed at its template size, that places its
// own controls.
class TemplateDialog : public QDialog, protected FormBuilder {
public:
    TemplateDialog(int widthDu, int heightDu, const QString& caption, QWidget* parent);

protected:
    // OK (id 1) as the default button and "ｷｬﾝｾﾙ" (id 2).
    void AddOkCancel(DuRect ok, DuRect cancel);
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
