// SPDX-License-Identifier: MIT
// Glint_board --demo: the demo folder (sample texts, animations and their own
// settings file) copied once into the user's data folder,
// $XDG_DATA_HOME/Kestrel/Glint_board/demo, and run there (board_start.h). The
// copy is the user's from then on: later runs use it as it stands, edits and all.
#pragma once

#include <QString>

namespace glint {

// The user's copy: $XDG_DATA_HOME/Kestrel/Glint_board/demo (the data folder
// defaults to ~/.local/share).
QString UserDemoFolder();

// The demo the program ships with: <exeDir>/../share/glint/demo where the
// board is installed, else the source tree's demo/ folder; empty when
// neither exists.
QString ShippedDemoFolder(const QString& exeDir);

// The demo's own settings file inside a demo folder.
QString DemoSettingsFile(const QString& demoFolder);

// True when folder is the user's demo copy (it then runs on its own settings).
bool IsUserDemoFolder(const QString& folder);

// Copies `from` (recursively) to `to` unless `to` exists already. The copy is
// made beside the target and renamed into place, so a run that stops half way
// leaves no half demo behind. False with a one-line reason on failure.
bool CopyDemoOnce(const QString& from, const QString& to, QString& error);

}  // namespace glint
