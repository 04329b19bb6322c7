// SPDX-License-Identifier: MIT
// Code page 932 (Windows Shift-JIS): the byte encoding of every text in files,
// settings and on the wire. Conversion uses glibc iconv "CP932", not
// "SHIFT_JIS", which maps 0x5C/0x7E differently and lacks the NEC/IBM rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glint::cp932 {

// True when (lead, trail) is a double-byte character whose standard
// Shift-JIS-to-JIS conversion gives row and cell both in 0x21..0x7E.
bool IsDoubleByte(uint8_t lead, uint8_t trail);

// JIS X 0208 code (row << 8 | cell) of a valid pair, 0 otherwise.
uint16_t ToJis(uint8_t lead, uint8_t trail);

// cp932 bytes -> UTF-8. Unconvertible bytes become U+FFFD; never fails.
std::string ToUtf8(std::string_view cp932);

// UTF-8 -> cp932 bytes; nullopt when a character has no cp932 form. The
// characters of the IBM extension rows (髙, 﨑, ⅰ …) come out as their
// NEC-selected codes (髙 EE E0, 﨑 ED 95, ⅰ EE EF), which the board draws.
std::optional<std::string> FromUtf8(std::string_view utf8);

// Unicode code point of one cp932 character (one byte, or lead << 8 | trail);
// nullopt when the code page does not map it.
std::optional<char32_t> ToCodePoint(uint16_t code);

// Cuts cp932 text to at most maxBytes without splitting a double-byte character.
std::string TruncateOnCharBoundary(std::string_view cp932, size_t maxBytes);

}  // namespace glint::cp932
