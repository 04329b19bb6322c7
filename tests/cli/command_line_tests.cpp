// SPDX-License-Identifier: MIT
// The five programs' command lines, run as a user runs them in a terminal
// with no display at all: --help and --version answer on standard output,
// a bad option is one line on standard error with exit 2, in English or,
// under a Japanese locale, in Japanese.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <ostream>
#include <string>

namespace {

// Starts built programs as child processes, with the inherited display and locale variables
// stripped, and judges them by exit code and the two output streams. A table of programs is
// crossed with a table of cases, so a row added to either runs against every row of the other.
// RunWithoutDisplay turns one such pair into an Outcome, which the test body checks by expected
// answer and then by language. The last test feeds the same runner a case of its own with Qt
// options.
struct Program {
    const char* name;
    const char* path;
};

// The name is also expected output: usage, version and error lines are all matched against it, so
// it must be spelled as the program prints it.
const Program kPrograms[] = {{"Glint_board", GLINT_BOARD_PATH},
                             {"Glint_remote", GLINT_REMOTE_PATH},
                             {"reelcraft", GLINT_EDITOR_PATH},
                             {"glint-send", GLINT_SEND_PATH},
                             {"glint-ledview", GLINT_LEDVIEW_PATH}};

enum class Answer { Help, Version, OneLineError };

struct Case {
    const char* name;
    QStringList args;
    // Locale variables set for the run; every other one is removed.
    std::vector<std::pair<const char*, const char*>> locale;
    Answer answer;
    // The language expected in the answer, not the locale set: the version line holds only name
    // and number, so its case is false even under a Japanese LANG.
    bool japanese;
};

// For the error cases the first argument must be the offending option, since the message is
// searched for it.
const Case kCases[] = {
    {"Help", {"--help"}, {}, Answer::Help, false},
    {"ShortHelpInJapanese", {"-h"}, {{"LANG", "ja_JP.UTF-8"}}, Answer::Help, true},
    {"Version", {"--version"}, {{"LANG", "ja_JP.UTF-8"}}, Answer::Version, false},
    {"UnknownOption", {"--no-such-option"}, {{"LANG", "en_GB.UTF-8"}}, Answer::OneLineError, false},
    {"UnknownOptionInJapanese",
     {"--no-such-option"},
     {{"LC_MESSAGES", "ja_JP.UTF-8"}},
     Answer::OneLineError,
     true},
    {"LcAllOverJapaneseLang",
     {"--no-such-option"},
     {{"LC_ALL", "C.UTF-8"}, {"LANG", "ja_JP.UTF-8"}},
     Answer::OneLineError,
     false},
    {"ValueGivenToHelp", {"--help=yes"}, {{"LC_ALL", "ja_JP.UTF-8"}}, Answer::OneLineError, true},
};

// GoogleTest finds PrintTo through the namespace of the parameter's type, and then shows the name
// in a failure instead of raw bytes.
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct Outcome {
    // Stays -1 after a timeout, a failed start or a crash, so it matches neither 0 nor 2.
    int exitCode = -1;
    QString out, err;
};

Outcome RunWithoutDisplay(const Program& program, const Case& c) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Cleared before the case's own values go in; an inherited LC_ALL would otherwise override a
    // case that sets only LANG.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LC_ALL",
                             "LC_MESSAGES", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : c.locale) env.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(program.path), c.args);
    Outcome run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed child to end, so that the QProcess is not destroyed while it still
        // runs.
        process.waitForFinished();
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class CommandLine : public testing::TestWithParam<std::tuple<Program, Case>> {};

TEST_P(CommandLine, AnswersWithoutADisplay) {
    const auto& [program, c] = GetParam();
    const Outcome run = RunWithoutDisplay(program, c);
    const QString name = QString::fromLatin1(program.name);
    const std::string said =
        "stdout: " + run.out.toStdString() + "\nstderr: " + run.err.toStdString();
    switch (c.answer) {
        case Answer::Help:
            EXPECT_EQ(run.exitCode, 0) << said;
            EXPECT_TRUE(run.err.isEmpty()) << said;
            EXPECT_TRUE(run.out.startsWith((c.japanese ? "使い方: " : "Usage: ") + name)) << said;
            EXPECT_TRUE(run.out.contains("--help") && run.out.contains("--version")) << said;
            break;
        case Answer::Version:
            EXPECT_EQ(run.exitCode, 0) << said;
            EXPECT_TRUE(run.err.isEmpty()) << said;
            EXPECT_EQ(run.out, QStringLiteral("%1 %2\n").arg(name, GLINT_VERSION)) << said;
            break;
        case Answer::OneLineError:
            EXPECT_EQ(run.exitCode, 2) << said;
            EXPECT_TRUE(run.out.isEmpty()) << said;
            EXPECT_TRUE(run.err.startsWith(name + ": ")) << said;
            // The first newline must be the last character: "x: bad\n" has size 7 and its newline
            // at index 6. Empty output would pass here as -1 == -1, but fails the prefix check
            // above.
            EXPECT_EQ(run.err.indexOf(u'\n'), run.err.size() - 1) << said;
            // Only the part before "=" is required, so "--help=yes" looks for "--help".
            EXPECT_TRUE(run.err.contains(c.args.constFirst().section(u'=', 0, 0))) << said;
            break;
    }
    // One language a message: no English sentence in a Japanese answer, no
    // Japanese in an English one.
    static const QRegularExpression english(
        QStringLiteral("\\b(Usage|Options|Show|unknown|needs|takes)\\b"));
    // Hiragana and katakana, then the common CJK ideographs.
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    const QString answer = run.out + run.err;
    if (c.japanese) {
        EXPECT_FALSE(english.match(answer).hasMatch()) << said;
        EXPECT_TRUE(japanese.match(answer).hasMatch()) << said;
    } else {
        EXPECT_FALSE(japanese.match(answer).hasMatch()) << said;
    }
}

// Qt's own options stay Qt's: a window program does not refuse them.
TEST(CommandLineOfWindowPrograms, LeaveQtsOwnOptionsToQt) {
    for (const Program& program : kPrograms) {
        // The std::string makes this compare text; two char pointers would compare addresses.
        if (program.name == std::string("glint-send")) continue;  // no windows, no Qt options
        const Case c{"QtOptions",
                     {"-platform", "offscreen", "--style=Fusion", "--version"},
                     {},
                     Answer::Version,
                     false};
        const Outcome run = RunWithoutDisplay(program, c);
        EXPECT_EQ(run.exitCode, 0) << program.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QString::fromLatin1(program.name) + ' '))
            << run.out.toStdString();
    }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Program, Case>>& info) {
    std::string name =
        std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    // GoogleTest accepts only letters, digits and underscores in parameter names, so
    // "glint-send_Help" becomes "glint_send_Help".
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
}

// Five programs times seven cases give 35 tests.
INSTANTIATE_TEST_SUITE_P(EveryProgram, CommandLine,
                         testing::Combine(testing::ValuesIn(kPrograms), testing::ValuesIn(kCases)),
                         CaseName);

}  // namespace
