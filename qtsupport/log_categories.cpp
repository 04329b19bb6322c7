// SPDX-License-Identifier: MIT
#include "log_categories.h"

#include <QString>

#include "log_line.h"

namespace glint {

// Defines the logging categories and turns each Qt message that reaches the handler into a
// LogLine, with the program name InstallLogHandler stored and a priority chosen from the message
// type.
Q_LOGGING_CATEGORY(lcBoard, "glint.board")
Q_LOGGING_CATEGORY(lcServer, "glint.server")
Q_LOGGING_CATEGORY(lcWeb, "glint.web")
Q_LOGGING_CATEGORY(lcMqtt, "glint.mqtt")
Q_LOGGING_CATEGORY(lcFiles, "glint.files")
Q_LOGGING_CATEGORY(lcOutput, "glint.output")

namespace {

const char* program_ = "";

LogPriority PriorityOf(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return LogPriority::Debug;
        case QtInfoMsg:
            return LogPriority::Info;
        case QtWarningMsg:
            return LogPriority::Warning;
        case QtCriticalMsg:
        case QtFatalMsg:
            return LogPriority::Error;
    }
    // A type the switch does not name still goes out, as Info.
    return LogPriority::Info;
}

void Handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    LogLine(program_, message.toStdString(), PriorityOf(type));
}

}  // namespace

void InstallLogHandler(const char* program) {
    // Set before the handler goes in, so its first message already carries the name. Only the
    // pointer is kept: the text must outlive all logging.
    program_ = program;
    qInstallMessageHandler(Handle);
}

}  // namespace glint
