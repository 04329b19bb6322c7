// SPDX-License-Identifier: MIT
#include "ledview_options.h"

#include <QRegularExpression>

namespace glint {

namespace {

constexpr int kMaxPort = 65535;
constexpr int kMaxDots = 1024;  // per side; more would not fit a screen

bool ParseInt(const QString& text, int low, int high, int& out) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch()) return false;
    const int v = text.toInt();
    if (v < low || v > high) return false;
    out = v;
    return true;
}

// --ddp and --flaschen take a port or nothing: a bare one is given an empty
// value so the parser, which knows no optional values, reads it alike.
QStringList WithOptionalPorts(QStringList args) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--")) break;
        if (args[i] != QLatin1String("--ddp") && args[i] != QLatin1String("--flaschen")) continue;
        if (i + 1 == args.size() || args[i + 1].startsWith(u'-')) args[i] += u'=';
    }
    return args;
}

}  // namespace

LedViewCommandLine::LedViewCommandLine()
    : line_(QStringLiteral("glint-ledview"), {},
            Say("Shows what arrives on a UDP port as an LED matrix would show it.",
                "UDP ポートに届いたものを LED マトリクスのように表示します。")),
      ddp_("ddp",
           Say("DDP, as WLED and FPP controllers take it (the default; port 4048).",
               "WLED や FPP のコントローラーが受ける DDP（既定。ポート 4048）。"),
           "[PORT]"),
      flaschen_(
          "flaschen",
          Say("FlaschenTaschen images (port 1337).", "FlaschenTaschen の画像（ポート 1337）。"),
          "[PORT]"),
      layout_("layout",
              Say("rows, or serpentine for DDP data wired with every second row right to left.",
                  "rows か、一行おきに右から左へ配線した DDP データなら serpentine。"),
              "rows|serpentine"),
      size_("size", Say("Dots of the matrix (48x32).", "マトリクスのドット数（48x32）。"), "WxH") {
    line_.AddOptions({ddp_, flaschen_, layout_, size_});
    line_.SetNotes(Say("PORT 0 listens on any free port and shows its number.",
                       "PORT が 0 なら空いているポートで待ち受け、その番号を表示します。"));
}

ParsedLedViewOptions LedViewCommandLine::Parse(const QStringList& arguments) {
    using Outcome = ProgramCommandLine::Outcome;
    ParsedLedViewOptions r;
    r.outcome = line_.Parse(WithOptionalPorts(arguments));
    if (r.outcome == Outcome::Error) return Refused(r, line_.Error());
    if (r.outcome != Outcome::Run) return r;

    const QCommandLineParser& parser = line_.Parser();
    LedViewOptions& o = r.options;
    if (parser.isSet(ddp_) && parser.isSet(flaschen_))
        return Refused(
            r, Say("give one of --ddp and --flaschen", "--ddp と --flaschen はどちらか一つです"));
    if (parser.isSet(ddp_) || parser.isSet(flaschen_)) {
        const bool ddp = parser.isSet(ddp_);
        o.protocol = ddp ? LedProtocol::Ddp : LedProtocol::Flaschen;
        o.port = ddp ? kDefaultDdpPort : kDefaultFlaschenPort;
        const QString port = parser.value(ddp ? ddp_ : flaschen_);
        if (!port.isEmpty() && !ParseInt(port, 0, kMaxPort, o.port))
            return Refused(r, Say("bad port: %1", "ポート番号が正しくありません: %1").arg(port));
    }
    if (parser.isSet(layout_)) {
        const QString v = parser.value(layout_);
        if (v != QLatin1String("rows") && v != QLatin1String("serpentine"))
            return Refused(r, Say("bad layout: %1 (rows or serpentine)",
                                  "配線が正しくありません: %1（rows か serpentine）")
                                  .arg(v));
        o.layout = v == QLatin1String("rows") ? kLayoutRows : kLayoutSerpentine;
    }
    if (parser.isSet(size_)) {
        const QString v = parser.value(size_);
        const QStringList sides = v.split(u'x');
        if (sides.size() != 2 || !ParseInt(sides[0], 1, kMaxDots, o.width) ||
            !ParseInt(sides[1], 1, kMaxDots, o.height))
            return Refused(r, Say("bad size: %1 (WIDTHxHEIGHT, 1 to 1024 each)",
                                  "大きさが正しくありません: %1（幅x高さ、それぞれ 1〜1024）")
                                  .arg(v));
    }
    return r;
}

}  // namespace glint
