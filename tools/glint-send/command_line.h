// SPDX-License-Identifier: MIT
// glint-send's command line turned into the one command to send. Every check
// that needs no connection (text encoding, frame size, bitmap) is made before
// connecting.
#pragma once

#include <QCommandLineOption>
#include <QStringList>
#include <istream>
#include <optional>
#include <string>

#include "program_command_line.h"

namespace glint {

struct SendRequest {
    std::string host;
    int port = 0;
    std::optional<double> timeoutSeconds;  // none: wait for the reply as long as it takes
    std::string text;                      // the command text of the frame, cp932
    bool awaitReply = true;                // the clock commands get no reply
};

struct ParsedCommandLine {
    // Help and Version are answered by the program's command line; Error is a
    // command line that is itself wrong (exit 2).
    ProgramCommandLine::Outcome outcome = ProgramCommandLine::Outcome::Run;
    std::optional<SendRequest> request;  // Run: what to send, unless it cannot be sent
    QString error;                       // one line, for Error or a command that cannot be sent
};

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = kBadCommandLineExit;

class SendCommandLine {
public:
    SendCommandLine();

    // arguments: the program's name first; standard input is read only for a "-" text.
    ParsedCommandLine Parse(const QStringList& arguments, std::istream& in);
    const ProgramCommandLine& Line() const { return line_; }

private:
    ProgramCommandLine line_;
    QCommandLineOption host_, port_, timeout_, cp932_;
};

}  // namespace glint
