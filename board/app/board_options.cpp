// SPDX-License-Identifier: MIT
#include "board_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <tuple>
#include <utility>

#include "allow_list.h"
#include "mqtt_settings.h"

namespace glint {
namespace {

// A window or screen number beyond this is a typing slip, not a display.
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxScreenIndex = 255;

struct Options {
    QCommandLineOption fit{"fit", Say("Scale the panel to the largest size that fits the screen, "
                                      "centred (Display/Fit=1 in the settings file).",
                                      "パネルを画面に収まる最大の大きさに拡大し、中央に置きます"
                                      "（設定ファイルの Display/Fit=1）。")};
    QCommandLineOption screen{
        "screen",
        Say("Cover screen N (0 is the primary screen; Display/Screen in the settings file). A "
            "screen that does not exist means the primary one.",
            "画面 N を覆います（0 が主画面。設定ファイルの Display/Screen）。"
            "ない画面は主画面になります。"),
        "N"};
    QCommandLineOption window{
        "window",
        Say("Run in a normal resizable window of W x H pixels whose panel "
            "scales with it, e.g. --window 960x540.",
            "幅 W、高さ H ピクセルの大きさを変えられる普通のウィンドウで動き、"
            "パネルはウィンドウに合わせます。例: --window 960x540"),
        "WxH"};
    QCommandLineOption headless{
        "headless",
        Say("Show no window: drive only the LED outputs and the remote channels, in the stored or "
            "--mode run mode (Display/Headless=1 in the settings file). Needs no display.",
            "ウィンドウを出さず、LED 出力とリモートだけを動かします。モードは設定のものか "
            "--mode のものです（設定ファイルの Display/Headless=1）。ディスプレイは要りません。")};
    QCommandLineOption demo{"demo",
                            Say("Run on the demo: a copy of the demo folder in the user's data "
                                "folder, with its own settings (the user's settings stay "
                                "untouched).",
                                "デモで動きます。デモフォルダーをユーザーのデータフォルダーに"
                                "写し、専用の設定を使います（ユーザーの設定は変わりません）。")};
    QCommandLineOption folder{
        "folder",
        Say("Show the comments, split texts and animations in DIR (the stored Data/Folder, else "
            "the current folder).",
            "DIR のコメント・分割表示・アニメーションを表示します（なければ設定の Data/Folder、"
            "それもなければ現在のフォルダー）。"),
        "DIR"};
    QCommandLineOption mode{"mode",
                            Say("Start in this run mode without asking: normal, schedule or "
                                "server (nothing is stored).",
                                "このモードで尋ねずに起動します: normal、schedule、server"
                                "（保存はしません）。"),
                            "MODE"};
    QCommandLineOption port{"port",
                            Say("Listen on port N in server mode (this run only).",
                                "サーバーモードでポート N で待ち受けます（この実行だけ）。"),
                            "N"};
    QCommandLineOption ddp{"ddp",
                           Say("Mirror the panel to a DDP receiver (WLED, FPP) for this run.",
                               "この実行の間、パネルを DDP 受信機（WLED、FPP）にも映します。"),
                           "HOST[:PORT]"};
    QCommandLineOption flaschen{
        "flaschen",
        Say("Mirror the panel to a FlaschenTaschen server for this run.",
            "この実行の間、パネルを FlaschenTaschen サーバーにも映します。"),
        "HOST[:PORT]"};
    QCommandLineOption listen{
        "listen",
        Say("Server mode: listen on this IPv4 or IPv6 address only (Data/ListenAddress in the "
            "settings file; default: all addresses).",
            "サーバーモード: この IPv4 または IPv6 アドレスだけで待ち受けます (設定ファイルの "
            "Data/ListenAddress、既定はすべてのアドレス)。"),
        "ADDR"};
    QCommandLineOption allow{
        "allow",
        Say("Server mode: serve only these hosts, a comma-separated list of addresses and "
            "networks, e.g. 192.168.1.0/24,::1 (Data/AllowFrom; default: everyone).",
            "サーバーモード: このアドレスとネットワークの一覧 (コンマ区切り、例 "
            "192.168.1.0/24,::1) の相手だけに応えます (Data/AllowFrom、既定はすべての相手)。"),
        "LIST"};

    QCommandLineOption web{"web",
                           Say("Server mode: serve the web remote on PORT (Web/Port in the "
                               "settings file; 0: off) for this run.",
                               "サーバーモード: この実行の間、Web リモートをポート PORT で"
                               "提供します (設定ファイルの Web/Port、0 で使いません)。"),
                           "PORT"};
    QCommandLineOption webPassword{
        "web-password",
        Say("Read a new password of the web remote for ROLE (viewer, operator or admin) from "
            "standard input, store only its hash in the settings file, and exit.",
            "Web リモートの役割 ROLE (viewer、operator、admin) の新しいパスワードを標準入力から"
            "読み、そのハッシュだけを設定ファイルに書いて終わります。"),
        "ROLE"};

    QCommandLineOption mqtt{
        "mqtt",
        Say("Join an MQTT fleet through this broker for this run (Mqtt/Host and Mqtt/Port in the "
            "settings file; port 1883 unless given).",
            "この実行の間、この MQTT ブローカーを通じてフリートに加わります (設定ファイルの "
            "Mqtt/Host と Mqtt/Port、ポートの既定は 1883)。"),
        "HOST[:PORT]"};

    void AddTo(ProgramCommandLine& line) const {
        line.AddOptions(
            {fit, screen, window, demo, folder, mode, port, ddp, flaschen, listen, allow});
        line.AddOptions({headless, web, webPassword});
        line.AddOptions({mqtt});
    }
};

// The board's command line with every option in place.
struct BoardCommandLine {
    Options o;
    ProgramCommandLine line{
        QStringLiteral("Glint_board"), {}, Say("The LED signboard.", "LED 電光掲示板です。")};
    BoardCommandLine() { o.AddTo(line); }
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
    BoardCommandLine command;
    const Options& o = command.o;
    QCommandLineParser& parser = command.line.Parser();
    out.outcome = command.line.Parse(arguments);
    if (out.outcome == Outcome::Error) return Refused(out, command.line.Error());
    if (out.outcome != Outcome::Run) return out;

    BoardOptions& b = out.options;
    b.fit = parser.isSet(o.fit);
    b.demo = parser.isSet(o.demo);
    b.headless = parser.isSet(o.headless);
    if (parser.isSet(o.screen)) {
        b.screen = ParseScreenIndex(parser.value(o.screen));
        if (!b.screen)
            return Refused(out, Say("--screen: not a screen number 0..%1: %2",
                                    "--screen: 0〜%1 の画面番号ではありません: %2")
                                    .arg(kMaxScreenIndex)
                                    .arg(parser.value(o.screen)));
    }
    if (parser.isSet(o.window)) {
        b.window = ParseWindowSize(parser.value(o.window));
        if (!b.window)
            return Refused(out,
                           Say("--window: not WIDTHxHEIGHT (1..%1 pixels each): %2",
                               "--window: 幅x高さ（それぞれ 1〜%1 ピクセル）ではありません: %2")
                               .arg(kMaxWindowSide)
                               .arg(parser.value(o.window)));
        if (b.headless)
            return Refused(out, Say("--headless and --window exclude each other",
                                    "--headless と --window は同時に使えません"));
    }
    if (parser.isSet(o.listen)) {
        const std::string text = parser.value(o.listen).trimmed().toStdString();
        if (!ParseNetAddress(text))
            return Refused(out, Say("--listen: not an IPv4 or IPv6 address: %1",
                                    "--listen: IPv4 または IPv6 のアドレスではありません: %1")
                                    .arg(parser.value(o.listen)));
        b.listenAddress = text;
    }
    if (parser.isSet(o.allow)) {
        const std::string text = parser.value(o.allow).toStdString();
        const AllowListParse parsed = ParseAllowList(text);
        if (!parsed.list)
            return Refused(out, Say("--allow: not an address or network: %1",
                                    "--allow: アドレスでもネットワークでもありません: %1")
                                    .arg(QString::fromStdString(parsed.badEntry)));
        b.allowFrom = text;
    }
    // --mqtt, --ddp and --flaschen: HOST[:PORT], the port the protocol's own unless given.
    for (auto [option, defaultPort, into] :
         {std::tuple{&o.mqtt, kDefaultMqttPort, &b.mqtt},
          std::tuple{&o.ddp, kDefaultDdpPort, &b.ledTargets.ddp},
          std::tuple{&o.flaschen, kDefaultFlaschenPort, &b.ledTargets.flaschen}}) {
        if (!parser.isSet(*option)) continue;
        *into = ParseHostPort(parser.value(*option).toStdString(), defaultPort);
        if (!*into)
            return Refused(
                out, Say("--%1: not HOST[:PORT]: %2", "--%1: ホスト[:ポート] ではありません: %2")
                         .arg(option->names().constFirst(), parser.value(*option)));
    }
    if (parser.isSet(o.webPassword)) {
        b.webPasswordRole = WebRoleFromName(parser.value(o.webPassword).toStdString());
        if (!b.webPasswordRole)
            return Refused(out,
                           Say("--web-password: not viewer, operator or admin: %1",
                               "--web-password: viewer、operator、admin のどれでもありません: %1")
                               .arg(parser.value(o.webPassword)));
    }
    if (parser.isSet(o.folder)) b.folder = parser.value(o.folder);
    if (parser.isSet(o.mode)) {
        b.mode = RunModeFromName(parser.value(o.mode).toStdString());
        if (!b.mode)
            return Refused(out, Say("--mode: not normal, schedule or server: %1",
                                    "--mode: normal、schedule、server のどれでもありません: %1")
                                    .arg(parser.value(o.mode)));
    }
    // --port and --web: a port 0..65535, or the one-line refusal.
    auto takePort = [&](const QCommandLineOption& option, std::optional<int>& into) {
        if (!parser.isSet(option)) return true;
        bool ok = false;
        into = parser.value(option).toInt(&ok);
        return ok && *into >= 0 && *into <= 65535;
    };
    for (auto [option, into] : {std::pair{&o.port, &b.port}, std::pair{&o.web, &b.webPort}})
        if (!takePort(*option, *into))
            return Refused(
                out, QStringLiteral("--%1: ").arg(option->names().value(0)) +
                         Say("not a port 0..65535: %1", "0〜65535 のポート番号ではありません: %1")
                             .arg(parser.value(*option)));
    return out;
}

QString BoardOptionsHelp() { return BoardCommandLine().line.HelpText(); }

int AnswerBoardOptions(const ParsedBoardOptions& parsed) {
    const BoardCommandLine command;
    if (parsed.outcome == ParsedBoardOptions::Outcome::Error)
        return command.line.Refuse(parsed.error);
    return command.line.Answer(parsed.outcome);
}

WindowPlacement ResolvePlacement(const ScreenSettings& stored, const BoardOptions& options) {
    WindowPlacement p;
    p.fit = options.fit || stored.Fit;
    p.screen = options.screen.value_or(stored.Screen);
    p.window = options.window;
    if (p.window) p.fit = true;  // the panel follows the window's size
    p.headless = options.headless || (stored.Headless && !options.window);
    return p;
}

}  // namespace glint
