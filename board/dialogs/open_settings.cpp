// SPDX-License-Identifier: MIT
#include "open_settings.h"

#include <QFile>
#include <QPointer>

#include "settings_dialog.h"

namespace glint {

void OpenSettingsDialog(QWidget* parent, Board& board, const OpenSettingsOptions& options) {
    if (board.flags.Closing) return;
    // Static: a failed start may report after the dialog has gone.
    static DetachedLauncher detached;
    SettingsServices services{board.host, options.launcher ? *options.launcher : detached,
                              options.lookup ? *options.lookup : SystemEditorLookup(), board.clock};
    // On the heap and watched: a parent destroyed during the nested event loop
    // takes the dialog (and the board) with it.
    QPointer<SettingsDialog> dialog =
        new SettingsDialog(MakeSettingsForm(board.settings, board.flags), services, parent);
    if (!board.folder.empty()) dialog->SetFolder(QFile::decodeName(board.folder.c_str()));
    if (!options.webUrl.isEmpty()) dialog->ShowWebAccess(options.webUrl, options.newWebPassword);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog) return;
    const SettingsForm form = dialog->Form();
    const QString folder = dialog->ChosenFolder();
    delete dialog;
    // The quit question may have been answered Yes while the dialog ran.
    if (!accepted || board.flags.Closing) return;
    ApplySettings(board, form, options.replaceListener);
    board.WarnIfSettingsNotSaved();
    if (!folder.isEmpty() && options.changeFolder) options.changeFolder(folder);
}

}  // namespace glint
