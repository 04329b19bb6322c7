// SPDX-License-Identifier: MIT
// What a remote channel (web page, MQTT) reports about the board: the run
// mode, what the last command put on the panel, how many commands wait, the
// clock; and the 48 x 32 dots shown now with their colours.
#pragma once

#include <cstddef>
#include <string>

#include "bmp48.h"
#include "display_state.h"
#include "led_palette.h"

namespace glint {

// What the panel shows, as the last server command left it.
enum class ShowingKind { Nothing, Comment, Split, SplitFixed, Slide, Clock };
// "nothing", "comment", "split", "split-fixed", "slide", "clock".
const char* ShowingName(ShowingKind kind);

struct BoardStatus {
    const char* mode = "normal";  // "normal", "schedule" or "server"
    ShowingKind showing = ShowingKind::Nothing;
    std::string headline;  // UTF-8; split commands only (6 bytes of cp932, padded)
    std::string text;      // UTF-8; the comment or the split's lower text
    bool running = false;  // a command is being carried out (a scroll goes on)
    size_t waiting = 0;    // commands of every source waiting to start
    bool clockOn =
        false;  // the clock runs (set by clock_on, ended by clock_of or a display command)

    bool operator==(const BoardStatus&) const = default;
};

// The dots shown now: bit 31 of a column word is the top row (the slide
// layout), and the colours of lit and unlit dots (upper band = rows 0..15,
// lower band = rows 16..31, which differ only in a split).
struct PanelSnapshot {
    ScreenWords columns{};
    Rgb litUpper = 0;
    Rgb litLower = 0;
    Rgb unlit = 0;
    Rgb background = 0;

    bool operator==(const PanelSnapshot&) const = default;
};

// The panel as the painter would draw it now; a kind that paints nothing
// gives every dot dark. systemWindowColour stands for white palette entries.
PanelSnapshot ShownPanel(const DisplayState& d, const PanelColours& colours,
                         Rgb systemWindowColour);

}  // namespace glint
