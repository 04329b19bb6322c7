// SPDX-License-Identifier: MIT
#include "line_finisher.h"

#include <algorithm>

#include "cp932.h"
#include "protocol.h"

namespace glint {

// Judges by the first line's length alone: typing "AB" gives 1, then 2, and Enter leaves it at 2,
// which finishes the line.
std::optional<std::string> LineFinisher::OnChange(std::string_view text) {
    const size_t firstLine = text.find_first_of("\r\n");
    const size_t length =
        std::min(firstLine == std::string_view::npos ? text.size() : firstLine, kLineBuffer);
    if (length != lastLength_) {
        lastLength_ = length;
        return std::nullopt;
    }
    // Trims the end of the whole input, not of its first line; an input of blanks alone gives an
    // empty string, not nullopt.
    const size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(end == std::string_view::npos ? std::string_view()
                                                     : text.substr(0, end + 1));
}

std::string CutForFixedDisplay(std::string_view line) {
    return cp932::TruncateOnCharBoundary(line, kHeadlineLength);
}

}  // namespace glint
