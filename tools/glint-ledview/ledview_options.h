// Command line of glint-ledview: which protocol and port to listen on, how
// the matrix is wired and how large it is.
#pragma once

#include <string>
#include <vector>

#include "led_output.h"

namespace glint {

enum class LedProtocol { Ddp, Flaschen };

struct LedViewOptions {
    LedProtocol protocol = LedProtocol::Ddp;
    int port = kDefaultDdpPort;  // 0: any free port
    LedLayout layout = kLayoutRows;
    int width = kPanelColumns;  // dots
    int height = kPanelRows;
};

struct ParsedLedViewOptions {
    LedViewOptions options;
    bool helpShown = false;
    std::string error;  // set when the arguments are unusable
};

// args: the program's arguments without its name.
ParsedLedViewOptions ParseLedViewOptions(const std::vector<std::string>& args);
const char* LedViewUsageText();

}  // namespace glint
