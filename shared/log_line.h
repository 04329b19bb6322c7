// SPDX-License-Identifier: MIT
// One line on standard error for an unattended board's operator: the local
// time, the program's name and what happened. When standard error is the
// systemd journal (JOURNAL_STREAM names it), the journal keeps the time
// itself: the line starts with its syslog priority as "<N>" instead, so
// `journalctl -p warning` finds the warnings. Nothing a user typed or a peer
// sent belongs in a line (passwords, payloads); callers pass only the event.
#pragma once

#include <string>
#include <string_view>

namespace glint {

// syslog's priorities, as the journal reads them from a "<N>" prefix.
enum class LogPriority : int { Error = 3, Warning = 4, Notice = 5, Info = 6, Debug = 7 };

// "2026-12-14 20:41:03 Glint_board: message", or "<4>Glint_board: message"
// for the journal (no trailing newline).
std::string FormatLogLine(std::string_view program, std::string_view message,
                          LogPriority priority = LogPriority::Info, bool journal = false);

// Whether standard error is the stream JOURNAL_STREAM ("DEVICE:INODE") names,
// as systemd sets it for a service whose output goes to the journal.
bool StandardErrorIsJournal();

// Writes FormatLogLine(...) and a newline to standard error in one write, so
// lines of concurrent writers never interleave. A standard error nobody reads
// any more (a pipe whose reader went) loses the line; the program runs on.
void LogLine(std::string_view program, std::string_view message,
             LogPriority priority = LogPriority::Info);

// A write to a pipe whose reader has gone fails with EPIPE instead of killing
// the process (SIGPIPE ignored). Programs call it first thing in main; LogLine
// makes sure of it too.
void IgnoreBrokenPipes();

}  // namespace glint
