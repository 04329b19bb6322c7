// SPDX-License-Identifier: MIT
// How the suite reads a text file a user wrote: cp932 as the formats define,
// UTF-8 as Linux editors save, or UTF-16 as Windows editors save "Unicode".
// Text after a UTF-16 byte-order mark (FF FE little-endian, FE FF big-endian)
// is UTF-16; valid UTF-8 holding a non-ASCII byte, or any text after a UTF-8
// byte-order mark, is UTF-8; anything else is cp932. Unicode is turned into
// cp932, since everything downstream counts cp932 bytes.
#pragma once

#include <string>
#include <string_view>

namespace glint {

struct DecodedText {
    std::string cp932;      // the text as cp932 bytes
    bool wasUtf8 = false;   // read as UTF-8
    bool wasUtf16 = false;  // read as UTF-16 (either byte order)
    // The characters cp932 cannot hold (UTF-8, each once, in order of first
    // appearance); each stands as "?" in cp932. A broken sequence after a
    // byte-order mark (or a lone surrogate, an odd last byte of UTF-16)
    // counts as U+FFFD.
    std::string unmappable;

    // The bytes were converted: cp932 holds the text, not the file's bytes.
    bool Converted() const { return wasUtf8 || wasUtf16; }
};

// The most bytes a file may have whose text can come to `cp932Bytes` bytes
// of cp932: UTF-16 spends two bytes on an ASCII character, plus its mark.
inline constexpr size_t MostFileBytesFor(size_t cp932Bytes) { return 2 * cp932Bytes + 2; }

// True when bytes are valid UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

DecodedText DecodeTextFile(std::string_view bytes);

// What the user is told after the file's name when DecodeTextFile found
// characters cp932 cannot hold ("…の文字 X を表示できません。"); UTF-8.
std::string UnmappableMessage(const DecodedText& text);

}  // namespace glint
