// SPDX-License-Identifier: MIT
#include "program_command_line.h"

#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

#ifndef GLINT_VERSION
#error "GLINT_VERSION comes from the build's project version"
#endif

namespace glint {
namespace {

// Turns a program's argv into an outcome and writes the matching reply. ProgramArguments drops
// Qt's window-system options, Parse sorts an argument list into run, help, version or error, and
// Answer prints the text and gives the exit status. Parse leaves its reason in error_, which
// Answer hands to Refuse, so Parse has to come first. AddOptions feeds both the parser and
// options_, the list that HelpText lays out in columns through Wrap.
constexpr int kHelpWidth = 79;
constexpr int kOptionColumn = 28;

// Qt's window-system options that QGuiApplication and QApplication take out
// of argv themselves; with and without a value.
const QStringList kQtOptionsWithValue = {"platform",
                                         "platformpluginpath",
                                         "platformtheme",
                                         "plugin",
                                         "qwindowgeometry",
                                         "geometry",
                                         "qwindowtitle",
                                         "title",
                                         "qwindowicon",
                                         "icon",
                                         "session",
                                         "display",
                                         "name",
                                         "style",
                                         "stylesheet"};
// Matched without dashes. A window program's own option under a name in either list would be
// dropped by ProgramArguments before its parser saw it.
const QStringList kQtFlags = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};

// Columns a character takes in a terminal: wide East Asian ones take two.
int Columns(QChar c) { return c.unicode() >= 0x1100 ? 2 : 1; }

// Lines of at most width columns: broken at blanks, or before a wide
// character (Japanese has no blanks) unless that would start a line with
// closing punctuation or end one with an opening bracket.
QStringList Wrap(const QString& text, int width) {
    static const QString noLineStart =
        QStringLiteral("。、）」』・ーぁぃぅぇぉっゃゅょァィゥェォッャュョ");
    static const QString noLineEnd = QStringLiteral("（「『");
    QStringList lines;
    QString line;
    int used = 0, lastBreak = -1;
    for (const QChar c : text) {
        // Noted before c is appended, so lastBreak is the index c will have, and a cut there moves
        // c to the next line.
        if (c == u' ' || (Columns(c) == 2 && !noLineStart.contains(c) &&
                          !(line.size() > 0 && noLineEnd.contains(line.back()))))
            lastBreak = int(line.size());
        line += c;
        used += Columns(c);
        if (used <= width) continue;
        // With width 5, "abcde fg" overflows at the blank and is cut at 5, giving "abcde".
        // "abcdefgh" has no break, so only the last character moves on: "abcde", then "f" starts
        // the next line.
        int cut = lastBreak > 0 ? lastBreak : int(line.size()) - 1;
        QString rest = line.mid(cut);
        lines << line.left(cut).trimmed();
        line = rest.trimmed();
        used = 0;
        for (const QChar r : line) used += Columns(r);
        // The old index pointed into the line just cut; the remainder holds no later break, since
        // the cut was at the latest one.
        lastBreak = -1;
    }
    // Empty text still gives one empty line. HelpText relies on that to print the names of an
    // option without a description and to keep blank lines in the notes.
    if (!line.trimmed().isEmpty() || lines.isEmpty()) lines << line.trimmed();
    return lines;
}

QString Dashed(const QString& name) { return (name.size() == 1 ? "-" : "--") + name; }

QString OptionNames(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names()) names << Dashed(name);
    QString text = names.join(QStringLiteral(", "));
    const QString value = option.valueName();
    if (value.startsWith(u'['))  // an optional value names itself so
        text += u' ' + value;
    else if (!value.isEmpty())
        text += QStringLiteral(" <%1>").arg(value);
    return text;
}

void Write(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

}  // namespace

bool JapaneseMessages() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first one with text decides alone: LC_ALL=C gives
        // English even when LANG is ja_JP.UTF-8.
        if (value && *value) return value[0] == 'j' && value[1] == 'a';
    }
    return false;
}

QString Say(const char* english, const char* japanese) {
    return QString::fromUtf8(JapaneseMessages() ? japanese : english);
}

QString GlintVersion() { return QStringLiteral(GLINT_VERSION); }

QStringList ProgramArguments(int argc, char** argv, bool windowProgram) {
    QStringList out;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // The program's name, a lone "-", plain arguments and everything after "--" pass through
        // untouched.
        if (!windowProgram || i == 0 || optionsEnded || !arg.startsWith(u'-') || arg.size() < 2) {
            out << arg;
            continue;
        }
        // The "--" itself is still copied below, because the parser needs it to end the options
        // too.
        if (arg == QLatin1String("--")) optionsEnded = true;
        // Qt takes -platform and --platform, -style S and -style=S.
        const QString word = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        const QString name = word.section(u'=', 0, 0);
        // Flags are compared as whole words, so "-sync" is dropped but "-sync=1" stays for the
        // parser to judge.
        if (kQtFlags.contains(word)) continue;
        if (kQtOptionsWithValue.contains(name)) {
            // For "-style S" name and word are both "style", so S is skipped as well. For
            // "-style=S" the word is "style=S", and the next argument is kept.
            if (name == word && i + 1 < argc) ++i;  // the value follows
            continue;
        }
        out << arg;
    }
    return out;
}

ProgramCommandLine::ProgramCommandLine(QString program, QString synopsis, QString description)
    : program_(std::move(program)),
      synopsis_(std::move(synopsis)),
      description_(std::move(description)),
      help_({"h", "help"}, Say("Show this help and exit.", "この説明を表示して終了します。")),
      version_("version", Say("Show the version and exit.", "バージョンを表示して終了します。")) {
    // Added first, so --help lists these two ahead of the program's own options.
    AddOptions({help_, version_});
}

void ProgramCommandLine::AddOptions(const QList<QCommandLineOption>& options) {
    parser_.addOptions(options);
    options_ += options;
}

ProgramCommandLine::Outcome ProgramCommandLine::Parse(const QStringList& arguments) {
    // parse() only reports, where QCommandLineParser::process() would print and exit by itself.
    // Errors are settled first, so --help beside an unknown option is still an error.
    if (!parser_.parse(arguments)) {
        const QStringList unknown = parser_.unknownOptionNames();
        if (!unknown.isEmpty()) {
            error_ = Say("unknown option: %1", "不明なオプションです: %1")
                         .arg(Dashed(unknown.constFirst()));
            return Outcome::Error;
        }
        // Qt's own (untranslated) text names the option in quotes.
        const QString text = parser_.errorText();
        static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
        // The text between the first pair of quotes, such as --port. Wording that matches neither
        // prefix below is passed on unchanged.
        const QString option = quoted.match(text).captured(1);
        if (text.startsWith(QLatin1String("Missing value")))
            error_ = Say("%1 needs a value", "%1 には値が要ります").arg(option);
        else if (text.startsWith(QLatin1String("Unexpected value")))
            error_ = Say("%1 takes no value", "%1 は値を取りません").arg(option);
        else
            error_ = text;
        return Outcome::Error;
    }
    // Checked before the argument count, so --help with surplus arguments still shows the help.
    // Help also wins over --version.
    if (parser_.isSet(help_)) return Outcome::Help;
    if (parser_.isSet(version_)) return Outcome::Version;
    const QStringList rest = parser_.positionalArguments();
    // kAnyArguments is -1 and must be ruled out first, or every count would exceed it. With a
    // limit of 1 and the arguments "a b", rest.at(1) names "b", the first one too many.
    if (mostArguments_ != kAnyArguments && rest.size() > mostArguments_) {
        error_ = Say("unexpected argument: %1", "余分な引数です: %1").arg(rest.at(mostArguments_));
        return Outcome::Error;
    }
    return Outcome::Run;
}

QString ProgramCommandLine::HelpText() const {
    QString out = Say("Usage: %1 [options]", "使い方: %1 [オプション]").arg(program_);
    if (!synopsis_.isEmpty()) out += u' ' + synopsis_;
    out += QStringLiteral("\n%1\n\n").arg(description_);
    out += Say("Options:", "オプション:") + u'\n';
    for (const QCommandLineOption& option : options_) {
        if (option.flags() & QCommandLineOption::HiddenFromHelp) continue;
        QString names = QStringLiteral("  ") + OptionNames(option);
        const QStringList lines = Wrap(option.description(), kHelpWidth - kOptionColumn);
        // Names, with their two-blank indent, need two more blanks before the description: up to
        // 26 characters share its first line, 27 or more get a line of their own.
        if (names.size() + 2 > kOptionColumn) {
            out += names + u'\n';
            names.clear();
        }
        for (const QString& line : lines) {
            out += names.leftJustified(kOptionColumn) + line + u'\n';
            // Once cleared, the names pad to 28 blanks, which lines up the following lines of the
            // description.
            names.clear();
        }
    }
    if (!notes_.isEmpty()) {
        out += u'\n';
        // An indented line is a table row and stays as written.
        for (const QString& paragraph : notes_.split(u'\n'))
            out +=
                (paragraph.startsWith(u' ') ? paragraph : Wrap(paragraph, kHelpWidth).join(u'\n')) +
                u'\n';
    }
    return out;
}

QString ProgramCommandLine::VersionText() const {
    return QStringLiteral("%1 %2\n").arg(program_, GlintVersion());
}

int ProgramCommandLine::Answer(Outcome outcome) const {
    switch (outcome) {
        case Outcome::Help:
            Write(stdout, HelpText());
            return 0;
        case Outcome::Version:
            Write(stdout, VersionText());
            return 0;
        case Outcome::Error:
            return Refuse(error_);
        // Run has nothing to show; the caller carries on with its work instead of exiting.
        case Outcome::Run:
            break;
    }
    return 0;
}

int ProgramCommandLine::Refuse(const QString& why) const {
    // The three texts are filled in by one arg call, so a "%2" inside why, which may quote what
    // the user typed, is not replaced in turn.
    Write(stderr,
          QStringLiteral("%1: %2%3\n")
              .arg(program_, why, Say(" (see --help)", "（使い方は --help で表示します）")));
    return kBadCommandLineExit;
}

// Has no hint at --help, since the command line itself was good, and exits with 1 where Refuse
// gives 2, so scripts can tell the two apart.
int ProgramCommandLine::Fail(const QString& why) const {
    Write(stderr, QStringLiteral("%1: %2\n").arg(program_, why));
    return kFailedExit;
}

}  // namespace glint
