// SPDX-License-Identifier: MIT
#include "log_line.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace glint {

std::string FormatLogLine(std::string_view program, std::string_view message) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string line(stamp);
    line += ' ';
    line += program;
    line += ": ";
    line += message;
    return line;
}

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

void LogLine(std::string_view program, std::string_view message) {
    // Once, before the first write: a log reader that went must not end the run.
    static const bool ignoring = (IgnoreBrokenPipes(), true);
    (void)ignoring;
    std::string line = FormatLogLine(program, message);
    line += '\n';
    // A short write to a pipe or terminal is retried; a closed or broken
    // stderr loses the line and nothing else.
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace glint
