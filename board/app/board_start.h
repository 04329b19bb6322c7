// SPDX-License-Identifier: MIT
// What Glint_board settles before its window opens: the content folder (by
// its path: the board reads every file through it, so a folder replaced
// under the same name is the one shown) and the settings file it runs on. The
// user's demo copy runs on its own settings, with --demo or when it is the
// chosen folder; the folder choice itself always lives in the user's file.
#pragma once

#include <QString>
#include <memory>

#include "board_options.h"
#include "qsettings_profile_store.h"

namespace glint {

struct BoardStart {
    std::unique_ptr<QSettingsProfileStore> settings;  // what the board runs on
    std::unique_ptr<QSettingsProfileStore> user;      // Kestrel/Glint_board: holds Folder
    QString folder;                                   // absolute
    WindowPlacement placement;                        // from the settings the board runs on
    int exitCode = 0;                                 // non-zero: cannot run; the reason in error
    QString error;

    QSettingsProfileStore& Settings() { return settings ? *settings : *user; }
};

// noWindows: the platform shows none, so the first-run question is not asked
// (nor when the board runs headless). The placement is resolved from the
// settings the board runs on, the demo's own with --demo.
BoardStart StartBoard(const BoardOptions& options, const QString& exeDir, bool noWindows);

}  // namespace glint
