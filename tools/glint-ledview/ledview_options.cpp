#include "ledview_options.h"

#include <charconv>

namespace glint {

namespace {

constexpr int kMaxPort = 65535;
constexpr int kMaxDots = 1024;  // per side; more would not fit a screen

bool ParseInt(std::string_view text, int low, int high, int& out) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < low ||
        v > high)
        return false;
    out = v;
    return true;
}

}  // namespace

const char* LedViewUsageText() {
    return "usage: glint-ledview [--ddp [PORT] | --flaschen [PORT]] [--layout rows|serpentine]\n"
           "                     [--size WIDTHxHEIGHT]\n"
           "Shows what arrives on a UDP port as an LED matrix would show it.\n"
           "  --ddp [PORT]         DDP, as WLED and FPP controllers take it (default; port 4048)\n"
           "  --flaschen [PORT]    FlaschenTaschen images (port 1337)\n"
           "  --layout serpentine  DDP data wired with every second row right to left\n"
           "  --size WxH           dots of the matrix (48x32)\n"
           "PORT 0 listens on any free port and shows its number.\n";
}

ParsedLedViewOptions ParseLedViewOptions(const std::vector<std::string>& args) {
    ParsedLedViewOptions r;
    LedViewOptions& o = r.options;
    bool protocolGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const bool inlineValue = eq != std::string::npos;
        // The value after "=", or the next argument where the option needs one.
        auto value = [&](bool optional, std::string& out) {
            if (inlineValue) {
                out = arg.substr(eq + 1);
                return true;
            }
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                out = args[++i];
                return true;
            }
            if (!optional) r.error = name + " needs a value";
            return false;
        };
        std::string v;
        if (name == "--help" || name == "-h") {
            r.helpShown = true;
            return r;
        } else if (name == "--ddp" || name == "--flaschen") {
            if (protocolGiven) {
                r.error = "give one of --ddp and --flaschen";
                return r;
            }
            protocolGiven = true;
            const bool ddp = name == "--ddp";
            o.protocol = ddp ? LedProtocol::Ddp : LedProtocol::Flaschen;
            o.port = ddp ? kDefaultDdpPort : kDefaultFlaschenPort;
            if (value(true, v) && !ParseInt(v, 0, kMaxPort, o.port)) {
                r.error = "bad port: " + v;
                return r;
            }
        } else if (name == "--layout") {
            if (!value(false, v)) return r;
            if (v != "rows" && v != "serpentine") {
                r.error = "bad layout: " + v + " (rows or serpentine)";
                return r;
            }
            o.layout = v == "rows" ? kLayoutRows : kLayoutSerpentine;
        } else if (name == "--size") {
            if (!value(false, v)) return r;
            const size_t x = v.find('x');
            if (x == std::string::npos ||
                !ParseInt(std::string_view(v).substr(0, x), 1, kMaxDots, o.width) ||
                !ParseInt(std::string_view(v).substr(x + 1), 1, kMaxDots, o.height)) {
                r.error = "bad size: " + v + " (WIDTHxHEIGHT, 1 to 1024 each)";
                return r;
            }
        } else {
            r.error = "unknown argument: " + arg;
            return r;
        }
    }
    return r;
}

}  // namespace glint
