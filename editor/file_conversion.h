// SPDX-License-Identifier: MIT
// reelcraft's conversions without a window: --export OUT.gif|OUT.png FILE.ani
// [--scale N] and --import IN.gif OUT.ani. They need no display.
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <optional>

#include "program_command_line.h"

namespace glint {

// The options the conversions add to the editor's command line.
QList<QCommandLineOption> ConversionOptions();

// The conversions' forms and exit statuses, for --help.
QString ConversionNotes();

// When the parsed command line asks for a conversion: runs it and returns the
// exit status (0 done; 1 with one line on standard error saying why not; a
// command line that does not fit together is refused as every bad one is).
// Nothing when it asks for none: the editor opens its window.
std::optional<int> RunConversion(const ProgramCommandLine& command);

}  // namespace glint
