// SPDX-License-Identifier: MIT
// Glint_board's command line. Options change this run only; nothing is
// stored. --fit, --screen and --window take the place of the Display section
// of the settings file; --ddp and --flaschen that of the Output section.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "led_output_sender.h"
#include "program_command_line.h"
#include "run_flags.h"
#include "screen_settings.h"
#include "web_credentials.h"

namespace glint {

// Exit status for a command line the board cannot run with.
inline constexpr int kBadOptionsExit = kBadCommandLineExit;

struct BoardOptions {
    bool fit = false;                          // --fit
    std::optional<int> screen;                 // --screen N
    std::optional<QSize> window;               // --window WxH
    bool headless = false;                     // --headless
    bool demo = false;                         // --demo
    std::optional<QString> folder;             // --folder DIR: the content folder
    std::optional<RunMode> mode;               // --mode
    std::optional<int> port;                   // --port N: server mode's port
    LedOutputTargets ledTargets;               // --ddp, --flaschen
    std::optional<std::string> listenAddress;  // --listen ADDR (checked)
    std::optional<std::string> allowFrom;      // --allow LIST (checked)
    std::optional<int> webPort;                // --web PORT: the web remote's port (0: off)
    std::optional<HostPort> mqtt;              // --mqtt HOST[:PORT]: the broker, this run
    // --web-password ROLE: store a password read from standard input, then exit.
    std::optional<WebRole> webPasswordRole;
};

struct ParsedBoardOptions {
    using Outcome = ProgramCommandLine::Outcome;
    Outcome outcome = Outcome::Run;
    BoardOptions options;
    QString error;  // one line, for Error
};

// Reads the program's arguments (the program name first, as
// QCoreApplication::arguments gives them). Unknown options and stray
// arguments are errors.
ParsedBoardOptions ParseBoardOptions(const QStringList& arguments);

// The --help text: every option with what it does.
QString BoardOptionsHelp();

// For an outcome other than Run: writes the help, the version or the one-line
// error and returns the exit status.
int AnswerBoardOptions(const ParsedBoardOptions& parsed);

// Where the window goes this run.
struct WindowPlacement {
    bool fit = false;             // the panel scaled to the window, centred
    int screen = 0;               // index into the screens; a missing one is the primary
    std::optional<QSize> window;  // a resizable window of this size instead of the whole screen
    bool headless = false;        // no window at all: LED outputs and remote channels only
};

// The Display section with the options laid over it; --window asks for a
// window and so overrides a stored Headless.
WindowPlacement ResolvePlacement(const ScreenSettings& stored, const BoardOptions& options);

}  // namespace glint
