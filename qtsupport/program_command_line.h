// SPDX-License-Identifier: MIT
// What every program's command line does alike, before any window exists:
// --help and --version answered on standard output (exit 0), a bad command
// line as one line on standard error (exit 2). What we write there is in
// Japanese under a Japanese locale and in English otherwise, one language a
// message.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace glint {

// Exit status for a command line a program cannot run with.
inline constexpr int kBadCommandLineExit = 2;
// Exit status for work asked on the command line that could not be done.
inline constexpr int kFailedExit = 1;

// True when the locale for messages is Japanese: the first set one of
// LC_ALL, LC_MESSAGES and LANG starts with "ja".
bool JapaneseMessages();

// The message in the user's language; both texts are UTF-8.
QString Say(const char* english, const char* japanese);

// The suite's version (the build's project version).
QString GlintVersion();

// argv as text. A window program's list leaves out Qt's own options
// (-platform NAME, -display D, -style S, ...), which QApplication takes later.
QStringList ProgramArguments(int argc, char** argv, bool windowProgram = true);

class ProgramCommandLine {
public:
    enum class Outcome { Run, Help, Version, Error };

    // program: the name users type; synopsis: what follows "[options]" in the
    // usage line (may be empty); description: one line on what it is.
    ProgramCommandLine(QString program, QString synopsis, QString description);

    // The program's own options; --help and --version are there already.
    void AddOptions(const QList<QCommandLineOption>& options);
    // The values after Parse.
    QCommandLineParser& Parser() { return parser_; }
    const QCommandLineParser& Parser() const { return parser_; }
    // Paragraphs shown after the options in --help.
    void SetNotes(QString notes) { notes_ = std::move(notes); }
    // How many arguments besides options the program takes (none unless
    // set; kAnyArguments for no limit).
    static constexpr int kAnyArguments = -1;
    void SetMostArguments(int most) { mostArguments_ = most; }

    // arguments: the program's name first. Unknown options, a missing or
    // unexpected option value and arguments beyond the most are errors.
    Outcome Parse(const QStringList& arguments);
    const QString& Error() const { return error_; }

    QString HelpText() const;
    QString VersionText() const;  // "PROGRAM VERSION\n"

    // Writes what an outcome other than Run shows and returns its exit status.
    int Answer(Outcome outcome) const;
    // The one line on standard error for a bad command line; returns the exit status.
    int Refuse(const QString& why) const;
    // The one line on standard error for work the command line asked for and
    // that failed ("PROGRAM: why"); returns kFailedExit.
    int Fail(const QString& why) const;

private:
    QString program_, synopsis_, description_, notes_;
    QCommandLineParser parser_;
    QCommandLineOption help_, version_;
    QList<QCommandLineOption> options_;  // in the order --help lists them
    int mostArguments_ = 0;
    QString error_;
};

// A program's parse result (with `outcome` and `error`) turned into a refused
// command line with its one-line reason.
template <class Parsed>
Parsed Refused(Parsed parsed, QString why) {
    parsed.outcome = ProgramCommandLine::Outcome::Error;
    parsed.error = std::move(why);
    return parsed;
}

}  // namespace glint
