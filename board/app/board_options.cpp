#include "board_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

namespace glint {
namespace {

// A window or screen number beyond this is a typing slip, not a display.
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxScreenIndex = 255;

struct Options {
    QCommandLineOption help{{"h", "help"}, "Show these options and exit."};
    QCommandLineOption fit{"fit",
                           "Scale the panel to the largest size that fits the screen, centred "
                           "(Display/Fit=1 in the settings file)."};
    QCommandLineOption screen{"screen",
                              "Cover screen N (0 is the primary screen; Display/Screen in the "
                              "settings file). A screen that does not exist means the primary one.",
                              "N"};
    QCommandLineOption window{"window",
                              "Run in a normal resizable window of W x H pixels whose panel "
                              "scales with it, e.g. --window 960x540.",
                              "WxH"};
    QCommandLineOption demo{"demo",
                            "Run on the demo: a copy of the demo folder in the user's data folder, "
                            "with its own settings (the user's settings stay untouched)."};
    QCommandLineOption ddp{"ddp", "Mirror the panel to a DDP receiver (WLED, FPP) for this run.",
                           "HOST[:PORT]"};
    QCommandLineOption flaschen{
        "flaschen", "Mirror the panel to a FlaschenTaschen server for this run.", "HOST[:PORT]"};

    void AddTo(QCommandLineParser& parser) const {
        parser.setApplicationDescription("Glint_board: the LED signboard.");
        parser.addOptions({help, fit, screen, window, demo, ddp, flaschen});
    }
};

std::optional<QSize> ParseWindowSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
    if (w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide) return std::nullopt;
    return QSize(w, h);
}

std::optional<int> ParseScreenIndex(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,3}$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    const int n = text.toInt();
    if (n > kMaxScreenIndex) return std::nullopt;
    return n;
}

}  // namespace

ParsedBoardOptions ParseBoardOptions(const QStringList& arguments) {
    using Outcome = ParsedBoardOptions::Outcome;
    ParsedBoardOptions out;
    auto fail = [&out](const QString& why) {
        out.outcome = Outcome::Error;
        out.error = why;
        return out;
    };
    const Options o;
    QCommandLineParser parser;
    o.AddTo(parser);
    if (!parser.parse(arguments)) return fail(parser.errorText());
    if (parser.isSet(o.help)) {
        out.outcome = Outcome::Help;
        return out;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument: %1")
                        .arg(parser.positionalArguments().constFirst()));

    BoardOptions& b = out.options;
    b.fit = parser.isSet(o.fit);
    b.demo = parser.isSet(o.demo);
    if (parser.isSet(o.screen)) {
        b.screen = ParseScreenIndex(parser.value(o.screen));
        if (!b.screen)
            return fail(QStringLiteral("--screen: not a screen number 0..%1: %2")
                            .arg(kMaxScreenIndex)
                            .arg(parser.value(o.screen)));
    }
    if (parser.isSet(o.window)) {
        b.window = ParseWindowSize(parser.value(o.window));
        if (!b.window)
            return fail(QStringLiteral("--window: not WIDTHxHEIGHT (1..%1 pixels each): %2")
                            .arg(kMaxWindowSide)
                            .arg(parser.value(o.window)));
    }
    if (QString error; !ParseLedOutputOptions(arguments, b.ledTargets, error)) return fail(error);
    return out;
}

QString BoardOptionsHelp() {
    const Options o;
    QCommandLineParser parser;
    o.AddTo(parser);
    return parser.helpText();
}

WindowPlacement ResolvePlacement(const ScreenSettings& stored, const BoardOptions& options) {
    WindowPlacement p;
    p.fit = options.fit || stored.Fit != 0;
    p.screen = options.screen.value_or(stored.Screen);
    p.window = options.window;
    if (p.window) p.fit = true;  // the panel follows the window's size
    return p;
}

}  // namespace glint
