// SPDX-License-Identifier: MIT
// OpenSettings for the signboard window: the settings dialog over the
// board's current settings and, after OK, the apply step, with a warning when
// the settings file could not be written. Nothing is stored when the dialog
// is cancelled or the window began closing while it ran.
#pragma once

#include <QWidget>
#include <functional>

#include "board.h"
#include "launcher.h"
#include "settings_rules.h"

namespace glint {

struct OpenSettingsOptions {
    // Called at the apply step when the port, the listen address or the
    // allowed list changed (the window replaces its listener if it has one);
    // false keeps the old port and address.
    ReplaceListenerFn replaceListener = nullptr;
    // Called after the apply step with a content folder chosen in the dialog.
    std::function<void(const QString& folder)> changeFolder = nullptr;
    // Server mode with the web remote on: its URL, shown in the dialog, and
    // what makes a new admin password for it (shown once; empty: not saved).
    QString webUrl = {};
    std::function<QString()> newWebPassword = nullptr;
    Launcher* launcher = nullptr;                       // null: detached processes
    std::optional<EditorLookup> lookup = std::nullopt;  // unset: this machine's
};

void OpenSettingsDialog(QWidget* parent, Board& board, const OpenSettingsOptions& options);

}  // namespace glint
