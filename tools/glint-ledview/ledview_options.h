// SPDX-License-Identifier: MIT
// Command line of glint-ledview: which protocol and port to listen on, how
// the matrix is wired and how large it is.
#pragma once

#include <QCommandLineOption>
#include <QStringList>

#include "led_frame.h"
#include "output_settings.h"
#include "program_command_line.h"

namespace glint {

enum class LedProtocol { Ddp, Flaschen };

struct LedViewOptions {
    LedProtocol protocol = LedProtocol::Ddp;
    int port = kDefaultDdpPort;  // 0: any free port
    LedLayout layout = kLayoutRows;
    int width = kPanelColumns;  // dots
    int height = kPanelRows;
};

struct ParsedLedViewOptions {
    ProgramCommandLine::Outcome outcome = ProgramCommandLine::Outcome::Run;
    LedViewOptions options;
    QString error;  // one line, for Error
};

class LedViewCommandLine {
public:
    LedViewCommandLine();

    // arguments: the program's name first.
    ParsedLedViewOptions Parse(const QStringList& arguments);
    const ProgramCommandLine& Line() const { return line_; }

private:
    ProgramCommandLine line_;
    QCommandLineOption ddp_, flaschen_, layout_, size_;
};

}  // namespace glint
