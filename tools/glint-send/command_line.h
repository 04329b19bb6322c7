// glint-send's command line turned into the one command to send. No Qt here:
// every check that needs no connection (text encoding, frame size, bitmap) is
// made before connecting.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace glint {

struct SendRequest {
    std::string host;
    int port = 0;
    std::optional<double> timeoutSeconds;  // none: wait for the reply as long as it takes
    std::string text;                      // the command text of the frame, cp932
    bool awaitReply = true;                // the clock commands get no reply
};

struct ParsedCommandLine {
    std::optional<SendRequest> request;
    bool helpShown = false;   // --help: usage printed, nothing to send
    std::string error;        // one line, when there is neither request nor help
    bool usageError = false;  // the command line itself is wrong
};

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

const char* UsageText();

// args without the program name; standard input is read only for a "-" text.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, std::istream& in);

}  // namespace glint
