// SPDX-License-Identifier: MIT
#include "log_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace glint {

std::string FormatLogLine(std::string_view program, std::string_view message, LogPriority priority,
                          bool journal) {
    if (journal) {
        std::string line = "<" + std::to_string(int(priority)) + ">";
        line += program;
        line += ": ";
        line += message;
        return line;
    }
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

bool StandardErrorIsJournal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    if (!stream) return false;
    unsigned long long device = 0, inode = 0;
    if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) return false;
    struct stat st {};
    if (::fstat(STDERR_FILENO, &st) != 0) return false;
    return (unsigned long long)st.st_dev == device && (unsigned long long)st.st_ino == inode;
}

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

void LogLine(std::string_view program, std::string_view message, LogPriority priority) {
    // Once, before the first write: a log reader that went must not end the run.
    static const bool ignoring = (IgnoreBrokenPipes(), true);
    (void)ignoring;
    // Standard error is not moved elsewhere while a program runs.
    static const bool journal = StandardErrorIsJournal();
    std::string line = FormatLogLine(program, message, priority, journal);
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
