// SPDX-License-Identifier: MIT
// When a line typed into one of the direct page's inputs is finished. Every
// change of the input is shown to OnChange; a change that leaves the length of
// the first line (as read through a 100-byte buffer) unchanged finishes the
// line: pressing Enter does exactly that.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace glint {

class LineFinisher {
public:
    static constexpr size_t kLineBuffer = 100;

    // text: the whole input, cp932, lines ended by LF or CR LF. Returns the
    // finished line (trailing spaces, tabs, CR and LF removed) or nullopt
    // while the first line is still being typed.
    std::optional<std::string> OnChange(std::string_view text);

    // After the input has been emptied by the page.
    void Reset() { lastLength_ = 0; }

private:
    size_t lastLength_ = 0;
};

// What a finished split line becomes with fixed display on: its first 6 bytes,
// a double-byte character that the cut would halve dropped whole.
std::string CutForFixedDisplay(std::string_view line);

}  // namespace glint
