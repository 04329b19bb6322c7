// SPDX-License-Identifier: MIT
// How the suite reads a text file a user wrote: cp932 as the formats define,
// or UTF-8 as Linux editors save. Valid UTF-8 holding a non-ASCII byte, or
// any text after a UTF-8 byte-order mark, is UTF-8; anything else is cp932.
// UTF-8 is turned into cp932, since everything downstream counts cp932 bytes.
#pragma once

#include <string>
#include <string_view>

namespace glint {

struct DecodedText {
    std::string cp932;     // the text as cp932 bytes
    bool wasUtf8 = false;  // read as UTF-8
    // The characters cp932 cannot hold (UTF-8, each once, in order of first
    // appearance); each stands as "?" in cp932. A broken sequence after a
    // byte-order mark counts as U+FFFD.
    std::string unmappable;
};

// True when bytes are valid UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

DecodedText DecodeTextFile(std::string_view bytes);

// What the user is told after the file's name when DecodeTextFile found
// characters cp932 cannot hold ("…の文字 X を表示できません。"); UTF-8.
std::string UnmappableMessage(const DecodedText& text);

}  // namespace glint
