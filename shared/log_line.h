// SPDX-License-Identifier: MIT
// One line on standard error for an unattended board's operator: the local
// time, the program's name and what happened. Nothing a user typed or a peer
// sent belongs in a line (passwords, payloads); callers pass only the event.
#pragma once

#include <string>
#include <string_view>

namespace glint {

// "2026-12-14 20:41:03 Glint_board: message" (no trailing newline).
std::string FormatLogLine(std::string_view program, std::string_view message);

// Writes FormatLogLine(...) and a newline to standard error in one write, so
// lines of concurrent writers never interleave. A standard error nobody reads
// any more (a pipe whose reader went) loses the line; the program runs on.
void LogLine(std::string_view program, std::string_view message);

// A write to a pipe whose reader has gone fails with EPIPE instead of killing
// the process (SIGPIPE ignored). Programs call it first thing in main; LogLine
// makes sure of it too.
void IgnoreBrokenPipes();

}  // namespace glint
