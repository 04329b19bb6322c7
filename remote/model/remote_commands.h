// SPDX-License-Identifier: MIT
// The display commands the remote's pages send, built from what the user
// entered (cp932), and the check that each fits one frame.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bmp48.h"

namespace glint {

// A command ready to send, or the largest text (in bytes) the edit may hold
// when it is too long for one frame.
struct OutgoingCommand {
    std::string text;    // tag + payload; empty when refused
    size_t maxText = 0;  // set when refused
    bool Refused() const { return text.empty(); }
};

OutgoingCommand CommentCommand(std::string_view comment);
// fixed selects "comspl_s" (both rows stand) over "comspl_m". The headline is
// cut and padded to 6 bytes first (see NormaliseHeadline); the caller shows
// the result in the headline edit.
OutgoingCommand SplitCommand(bool fixed, std::string_view headline, std::string_view lower);
std::string SlideCommand(const ScreenWords& screen);

// The refusal message for a text over maxText bytes (UTF-8).
std::string TooLongMessage(size_t maxText);

}  // namespace glint
