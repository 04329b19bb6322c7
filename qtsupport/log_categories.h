// SPDX-License-Identifier: MIT
// The programs' logging categories, one per area, and the one message handler
// that writes every Qt message (ours and Qt's own) as a LogLine with its
// priority: QT_LOGGING_RULES="glint.web.info=false" silences an area, and
// under systemd `journalctl -p warning` shows only what went wrong.
#pragma once

#include <QLoggingCategory>

namespace glint {

Q_DECLARE_LOGGING_CATEGORY(lcBoard)   // glint.board: start, stop, reload, the run mode
Q_DECLARE_LOGGING_CATEGORY(lcServer)  // glint.server: the TCP listener and its connections
Q_DECLARE_LOGGING_CATEGORY(lcWeb)     // glint.web: the web remote
Q_DECLARE_LOGGING_CATEGORY(lcMqtt)    // glint.mqtt: the broker and the fleet
Q_DECLARE_LOGGING_CATEGORY(lcFiles)   // glint.files: content and settings files
Q_DECLARE_LOGGING_CATEGORY(lcOutput)  // glint.output: LED matrices

// Every Qt message from now on goes out as LogLine(program, ...) with the
// priority of its type (debug 7, info 6, warning 4, critical 3, fatal 2).
void InstallLogHandler(const char* program);

}  // namespace glint
