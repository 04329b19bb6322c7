// SPDX-License-Identifier: MIT
// Log lines on a terminal carry their own time; in the journal (standard
// error is the stream JOURNAL_STREAM names) they carry their priority as the
// journal reads it, and no time of our own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "log_line.h"

namespace glint {
namespace {

TEST(LogLine, JournalLinesCarryThePriorityTerminalLinesTheTime) {
    struct Case {
        LogPriority priority;
        bool journal;
        const char* pattern;
    } cases[] = {
        {LogPriority::Warning, true, "<4>Glint_board: port 5800 in use"},
        {LogPriority::Error, true, "<3>Glint_board: port 5800 in use"},
        {LogPriority::Info, true, "<6>Glint_board: port 5800 in use"},
        {LogPriority::Warning, false,
         "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Glint_board: port 5800 in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_TRUE(std::regex_match(
            FormatLogLine("Glint_board", "port 5800 in use", c.priority, c.journal),
            std::regex(c.pattern)));
    }
}

// Only the stream systemd named is the journal: a JOURNAL_STREAM inherited
// by a program whose standard error went elsewhere (a pipe, a file) is not.
TEST(LogLine, StandardErrorIsTheJournalOnlyWhenJournalStreamNamesIt) {
    struct stat st {};
    ASSERT_EQ(::fstat(STDERR_FILENO, &st), 0);
    const std::string here = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    const std::string other = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino + 1);
    const char* saved = std::getenv("JOURNAL_STREAM");
    const std::string keep = saved ? saved : "";
    struct Case {
        const char* value;  // null: unset
        bool journal;
    } cases[] = {
        {here.c_str(), true}, {other.c_str(), false}, {"nonsense", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            ::setenv("JOURNAL_STREAM", c.value, 1);
        else
            ::unsetenv("JOURNAL_STREAM");
        EXPECT_EQ(StandardErrorIsJournal(), c.journal);
    }
    if (saved)
        ::setenv("JOURNAL_STREAM", keep.c_str(), 1);
    else
        ::unsetenv("JOURNAL_STREAM");
}

}  // namespace
}  // namespace glint
