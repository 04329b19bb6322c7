// SPDX-License-Identifier: MIT
#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bmp48.h"
#include "command_catalogue.h"
#include "cp932.h"
#include "protocol.h"

namespace glint {
namespace {

constexpr const char* kDefaultHost = "localhost";
// The reply timer counts milliseconds in an int (about 24 days).
constexpr double kMaxTimeoutSeconds = INT_MAX / 1000;

struct Failure {
    QString message;
};

QString Cp932OnlyForStdin() {
    return Say("--cp932 applies only to text read from standard input (-)",
               "--cp932 は標準入力（-）から読むテキストにだけ使えます");
}

// Text given as an argument, or "-" for standard input. Standard input in UTF-8
// loses one trailing line end, which echo and most editors add; --cp932 sends
// its bytes untouched.
std::optional<std::string> TextArgument(const std::string& arg, bool rawCp932, std::istream& in,
                                        Failure& failure) {
    std::string utf8;
    if (arg == "-") {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (rawCp932) return bytes;
        if (bytes.ends_with('\n')) bytes.pop_back();
        if (bytes.ends_with('\r')) bytes.pop_back();
        utf8 = std::move(bytes);
    } else {
        if (rawCp932) {
            failure.message = Cp932OnlyForStdin();
            return std::nullopt;
        }
        utf8 = arg;
    }
    auto cp932 = cp932::FromUtf8(utf8);
    if (!cp932)
        failure.message = Say("text is not UTF-8 or has characters that cp932 cannot hold",
                              "テキストが UTF-8 でないか、cp932 にない文字を含んでいます");
    return cp932;
}

std::optional<ScreenWords> SlideScreen(const std::string& path, Failure& failure) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    const QString name = QString::fromStdString(path);
    const QString unreadable =
        Say("%1: cannot read the file", "%1: ファイルを読めません").arg(name);
    if (error) {
        failure.message = unreadable;
        return std::nullopt;
    }
    const QString bad = Say("%1: not a 48 x 32 monochrome bitmap of 318 bytes",
                            "%1: 318 バイトの 48 x 32 白黒ビットマップではありません")
                            .arg(name);
    if (size != kBmp48FileSize) {
        failure.message = bad;
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes(kBmp48FileSize, '\0');
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        failure.message = unreadable;
        return std::nullopt;
    }
    auto screen = DecodeBmp48(bytes);
    if (!screen) failure.message = bad;
    return screen;
}

// A text over the frame, said in the user's terms: the text given and the most it may have.
QString TooLong(const CommandEntry& entry, const CommandOutcome& outcome) {
    const QString given = QString::number(outcome.textBytes);
    const QString most = QString::number(outcome.maxText);
    if (entry.name == kSplitCommand)
        return Say("text too long: %1 bytes in cp932, a split text may have at most %2",
                   "テキストが長すぎます: cp932 で %1 バイト、分割表示のテキストは "
                   "%2 バイトまでです")
            .arg(given, most);
    if (entry.name == kCommentCommand)
        return Say("text too long: %1 bytes in cp932, a comment may have at most %2",
                   "テキストが長すぎます: cp932 で %1 バイト、コメントは %2 バイトまで"
                   "です")
            .arg(given, most);
    return Say("text too long: %1 bytes in cp932, %3 may have at most %2",
               "テキストが長すぎます: cp932 で %1 バイト、%3 は %2 バイトまでです")
        .arg(given, most, QString::fromStdString(entry.name));
}

bool ParseNumber(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

SendCommandLine::SendCommandLine()
    : line_(QStringLiteral("glint-send"), Say("COMMAND [ARGUMENTS]", "コマンド [引数]"),
            Say("Sends one command to a signboard in server mode.",
                "サーバーモードの電光掲示板にコマンドを一つ送ります。")),
      host_("host", Say("The signboard's host (localhost).", "電光掲示板のホスト（localhost）。"),
            "H"),
      port_("port", Say("The signboard's port (5800).", "電光掲示板のポート（5800）。"), "P"),
      timeout_("timeout",
               Say("Wait at most SECONDS for the reply after sending.",
                   "送ってから返事を待つのは最長 SECONDS 秒です。"),
               "SECONDS"),
      cp932_("cp932", Say("Send standard input's bytes as they are (cp932).",
                          "標準入力のバイトをそのまま（cp932 として）送ります。")) {
    line_.AddOptions({host_, port_, timeout_, cp932_});
    // Options end at the command: a text may begin with a dash.
    line_.Parser().setOptionsAfterPositionalArgumentsMode(
        QCommandLineParser::ParseAsPositionalArguments);
    line_.SetMostArguments(ProgramCommandLine::kAnyArguments);
    const QString notes = Say(
        "Commands:\n"
        "  comment TEXT|-               scroll TEXT as a comment\n"
        "  split HEADLINE TEXT|-        standing headline over a scrolling lower row\n"
        "  split-fixed HEADLINE TEXT|-  headline and lower row both standing\n"
        "  slide FILE.bmp               show a 48 x 32 monochrome bitmap\n"
        "  clock-on | clock-off         start or stop the signboard's clock\n"
        "\n"
        "Text is UTF-8 (- reads standard input, one trailing line end dropped); --cp932 sends "
        "standard input's bytes as they are. Display commands wait for the signboard's \"ok\" "
        "(--timeout: at most SECONDS after sending); the clock commands end once sent. A comment "
        "may have %1 bytes in cp932, a split text %2.\n"
        "\n"
        "Exit codes: 0 done, 1 failed (reason on standard error), 2 bad command line.",
        "コマンド:\n"
        "  comment TEXT|-               TEXT をコメントとして流します\n"
        "  split HEADLINE TEXT|-        止まった見出しの下で下段を流します\n"
        "  split-fixed HEADLINE TEXT|-  見出しも下段も止めて表示します\n"
        "  slide FILE.bmp               48 x 32 の白黒ビットマップを表示します\n"
        "  clock-on | clock-off         電光掲示板の時計を始めるか止めます\n"
        "\n"
        "テキストは UTF-8 です（- は標準入力を読み、末尾の改行一つを除きます）。--cp932 "
        "は標準入力の"
        "バイトをそのまま送ります。表示のコマンドは電光掲示板の「ok」を待ちます（--timeout: "
        "送ってから最長 SECONDS 秒）。時計のコマンドは送れば終わります。コメントは cp932 で %1 "
        "バイト、分割表示のテキストは %2 バイトまでです。\n"
        "\n"
        "終了コード: 0 完了、1 失敗（理由は標準エラー出力）、2 コマンドラインの誤り。");
    line_.SetNotes(notes.arg(RemoteCommands().Find(kCommentCommand)->MaxText())
                       .arg(RemoteCommands().Find(kSplitCommand)->MaxText()));
}

ParsedCommandLine SendCommandLine::Parse(const QStringList& arguments, std::istream& in) {
    using Outcome = ProgramCommandLine::Outcome;
    ParsedCommandLine result;
    auto fail = [&result](const QString& why) {
        result.error = why;
        return result;
    };
    result.outcome = line_.Parse(arguments);
    if (result.outcome == Outcome::Error) return Refused(result, line_.Error());
    if (result.outcome != Outcome::Run) return result;

    const QCommandLineParser& parser = line_.Parser();
    SendRequest request;
    request.host = parser.isSet(host_) ? parser.value(host_).toStdString() : kDefaultHost;
    request.port = kDefaultPort;
    const bool rawCp932 = parser.isSet(cp932_);
    if (parser.isSet(port_)) {
        const std::string value = parser.value(port_).toStdString();
        if (!ParseNumber(value, request.port) || request.port < 1 || request.port > 65535)
            return Refused(
                result,
                Say("bad port: %1", "ポート番号が正しくありません: %1").arg(parser.value(port_)));
    }
    if (parser.isSet(timeout_)) {
        const std::string value = parser.value(timeout_).toStdString();
        double seconds = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (ec != std::errc() || end != value.data() + value.size() || !(seconds > 0) ||
            seconds > kMaxTimeoutSeconds)
            return Refused(result, Say("bad timeout: %1", "待ち時間が正しくありません: %1")
                                       .arg(parser.value(timeout_)));
        request.timeoutSeconds = seconds;
    }
    std::vector<std::string> args;
    for (const QString& arg : parser.positionalArguments()) args.push_back(arg.toStdString());
    if (args.empty()) return Refused(result, Say("no command given", "コマンドがありません"));
    const std::string command = args.front();
    const std::vector<std::string> operands(args.begin() + 1, args.end());
    const QString commandName = QString::fromStdString(command);
    auto expect = [&](size_t count) {
        if (operands.size() == count) return true;
        Refused(result, count == 1
                            ? Say("%1 takes 1 argument", "%1 の引数は 1 個です").arg(commandName)
                            : Say("%1 takes %2 arguments", "%1 の引数は %2 個です")
                                  .arg(commandName, QString::number(count)));
        return false;
    };

    CommandValues values;
    const CommandEntry* entry = RemoteCommands().FindByWord(command, values);
    if (!entry)
        return Refused(result,
                       Say("unknown command: %1", "不明なコマンドです: %1").arg(commandName));
    // Operands are the entry's texts and pictures in their order; only the last text may be "-".
    std::vector<const CommandField*> operandFields;
    for (const CommandField& f : entry->fields)
        if (f.type != FieldType::Flag) operandFields.push_back(&f);
    if (!expect(operandFields.size())) return result;
    Failure failure;
    bool readsText = false;
    for (size_t i = 0; i < operandFields.size(); ++i) {
        const CommandField& f = *operandFields[i];
        const bool lastText =
            std::none_of(operandFields.begin() + long(i) + 1, operandFields.end(),
                         [](const CommandField* g) { return g->type == FieldType::Text; });
        if (f.type == FieldType::Columns) {
            auto screen = SlideScreen(operands[i], failure);
            if (!screen) return fail(failure.message);
            values.columns = *screen;
        } else if (lastText) {
            readsText = true;
            auto body = TextArgument(operands[i], rawCp932, in, failure);
            if (!body) return fail(failure.message);
            values.texts[f.name] = std::move(*body);
        } else {
            auto headline = cp932::FromUtf8(operands[i]);
            if (!headline)
                return fail(Say("headline is not UTF-8 or has characters that cp932 cannot hold",
                                "見出しが UTF-8 でないか、cp932 にない文字を含んでいます"));
            values.texts[f.name] = std::move(*headline);
        }
    }
    CommandOutcome outcome = RemoteCommands().Build(*entry, values, true);
    if (!outcome.Ok())
        return fail(outcome.maxText > 0 ? TooLong(*entry, outcome)
                                        : QString::fromStdString(outcome.reason));
    if (rawCp932 && !readsText) return fail(Cp932OnlyForStdin());
    request.awaitReply = entry->answered;
    request.text = std::move(outcome.wireText);
    result.request = std::move(request);
    return result;
}

}  // namespace glint
