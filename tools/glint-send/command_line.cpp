#include "command_line.h"

#include <charconv>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bmp48.h"
#include "cp932.h"
#include "frame_reader.h"
#include "protocol.h"

namespace glint {
namespace {

constexpr const char* kDefaultHost = "localhost";
// The reply timer counts milliseconds in an int (about 24 days).
constexpr double kMaxTimeoutSeconds = INT_MAX / 1000;

struct Failure {
    std::string message;
};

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
            failure.message = "--cp932 applies only to text read from standard input (-)";
            return std::nullopt;
        }
        utf8 = arg;
    }
    auto cp932 = cp932::FromUtf8(utf8);
    if (!cp932) failure.message = "text is not UTF-8 or has characters that cp932 cannot hold";
    return cp932;
}

std::optional<std::string> SlidePayload(const std::string& path, Failure& failure) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        failure.message = path + ": cannot read the file";
        return std::nullopt;
    }
    const std::string bad = path + ": not a 48 x 32 monochrome bitmap of 318 bytes";
    if (size != kBmp48FileSize) {
        failure.message = bad;
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes(kBmp48FileSize, '\0');
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        failure.message = path + ": cannot read the file";
        return std::nullopt;
    }
    const auto screen = DecodeBmp48(bytes);
    if (!screen) {
        failure.message = bad;
        return std::nullopt;
    }
    return EncodeSlide(*screen);
}

bool ParseNumber(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* UsageText() {
    return "usage: glint-send [--host H] [--port P] [--timeout SECONDS] [--cp932] COMMAND\n"
           "commands:\n"
           "  comment TEXT|-               scroll TEXT as a comment\n"
           "  split HEADLINE TEXT|-        standing headline over a scrolling lower row\n"
           "  split-fixed HEADLINE TEXT|-  headline and lower row both standing\n"
           "  slide FILE.bmp               show a 48 x 32 monochrome bitmap\n"
           "  clock-on | clock-off         start or stop the signboard's clock\n"
           "Text is UTF-8 (- reads standard input, one trailing line end dropped);\n"
           "--cp932 sends standard input's bytes as they are. Display commands wait for\n"
           "the signboard's \"ok\" (--timeout: at most SECONDS after sending); the clock\n"
           "commands end once sent. Defaults: --host localhost --port 5800.\n"
           "A comment may have 1015 bytes in cp932, a split text 1009.\n"
           "Exit codes: 0 done, 1 failed (the reason on standard error),\n"
           "2 bad command line.\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, std::istream& in) {
    ParsedCommandLine result;
    SendRequest request;
    request.host = kDefaultHost;
    request.port = kDefaultPort;
    bool rawCp932 = false;

    size_t i = 0;
    auto optionValue = [&](const std::string& arg, const std::string& name,
                           std::string& value) -> bool {
        if (arg == name) {
            if (i + 1 >= args.size()) {
                result.error = name + " needs a value";
                result.usageError = true;
                return false;
            }
            value = args[++i];
            return true;
        }
        value = arg.substr(name.size() + 1);  // --name=value
        return true;
    };
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        const std::string& arg = args[i];
        const std::string name = arg.substr(0, arg.find('='));
        std::string value;
        if (name == "--help") {
            result.helpShown = true;
            return result;
        } else if (name == "--cp932" && arg == name) {
            rawCp932 = true;
        } else if (name == "--host") {
            if (!optionValue(arg, name, value)) return result;
            request.host = value;
        } else if (name == "--port") {
            if (!optionValue(arg, name, value)) return result;
            if (!ParseNumber(value, request.port) || request.port < 1 || request.port > 65535) {
                result.error = "bad port: " + value;
                result.usageError = true;
                return result;
            }
        } else if (name == "--timeout") {
            if (!optionValue(arg, name, value)) return result;
            double seconds = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (ec != std::errc() || end != value.data() + value.size() || !(seconds > 0) ||
                seconds > kMaxTimeoutSeconds) {
                result.error = "bad timeout: " + value;
                result.usageError = true;
                return result;
            }
            request.timeoutSeconds = seconds;
        } else {
            result.error = "unknown option: " + arg;
            result.usageError = true;
            return result;
        }
    }
    if (i >= args.size()) {
        result.error = "no command given (see --help)";
        result.usageError = true;
        return result;
    }
    const std::string command = args[i++];
    const std::vector<std::string> operands(args.begin() + static_cast<std::ptrdiff_t>(i),
                                            args.end());
    auto expect = [&](size_t count) {
        if (operands.size() == count) return true;
        result.error = command + " takes " + std::to_string(count) + " argument" +
                       (count == 1 ? "" : "s") + " (see --help)";
        result.usageError = true;
        return false;
    };

    Failure failure;
    std::optional<std::string> text;
    if (command == "comment") {
        if (!expect(1)) return result;
        auto body = TextArgument(operands[0], rawCp932, in, failure);
        if (body) text = EncodeCommand(CommandKind::Comment, *body);
    } else if (command == "split" || command == "split-fixed") {
        if (!expect(2)) return result;
        auto headline = cp932::FromUtf8(operands[0]);
        if (!headline) {
            result.error = "headline is not UTF-8 or has characters that cp932 cannot hold";
            return result;
        }
        auto lower = TextArgument(operands[1], rawCp932, in, failure);
        if (lower)
            text = EncodeCommand(
                command == "split" ? CommandKind::SplitScroll : CommandKind::SplitFixed,
                EncodeSplitPayload(*headline, *lower));
    } else if (command == "slide") {
        if (!expect(1)) return result;
        auto payload = SlidePayload(operands[0], failure);
        if (payload) text = EncodeCommand(CommandKind::Slide, *payload);
    } else if (command == "clock-on" || command == "clock-off") {
        if (!expect(0)) return result;
        text = EncodeCommand(command == "clock-on" ? CommandKind::ClockOn : CommandKind::ClockOff);
        request.awaitReply = false;
    } else {
        result.error = "unknown command: " + command + " (see --help)";
        result.usageError = true;
        return result;
    }
    if (!text) {
        result.error = failure.message;
        return result;
    }
    if (text->size() > kMaxFrameText) {
        // Said in the user's terms: the text given and the most it may have.
        const bool split = command.starts_with("split");
        const size_t overhead = kTagLength + (split ? kHeadlineLength : 0);
        result.error = "text too long: " + std::to_string(text->size() - overhead) +
                       " bytes in cp932, " + (split ? "a split text" : "a comment") +
                       " may have at most " + std::to_string(kMaxFrameText - overhead);
        return result;
    }
    if (rawCp932 && (command == "slide" || command.starts_with("clock"))) {
        result.error = "--cp932 applies only to text read from standard input (-)";
        return result;
    }
    request.text = std::move(*text);
    result.request = std::move(request);
    return result;
}

}  // namespace glint
