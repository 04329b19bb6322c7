// SPDX-License-Identifier: MIT
#include "text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "cp932.h"

namespace glint {
namespace {

// Turns the bytes of a text file into cp932, choosing the source encoding from the bytes
// themselves. DecodeTextFile looks for a UTF-16 mark, then a UTF-8 mark, then valid UTF-8 with a
// non-ASCII byte, and otherwise passes the bytes through as they are. Both Unicode routes yield
// one optional code point at a time, nullopt standing for a broken sequence, and hand it to
// AppendAsCp932, which appends the mapped bytes or a "?" and collects what has no mapping.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

// One code point from the front of bytes; its length in len (1 for a broken
// sequence, which yields nullopt).
std::optional<char32_t> NextCodePoint(std::string_view bytes, size_t& len) {
    // Plain char may be signed, and the range checks below need values from 0x80 to 0xFF. bytes
    // must not be empty, since b(0) is read unchecked.
    const auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    len = 1;
    const uint8_t lead = b(0);
    if (lead < 0x80) return lead;
    size_t n;
    char32_t cp, min;
    // C0 and C1 are left out because they could only begin overlong forms; leads above F4 would
    // pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    if (bytes.size() < n) return std::nullopt;
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (b(i) & 0x3F);
    }
    // min rejects overlong forms: E0 80 80 comes to 0, below 0x800. F4 90 80 80 comes to 0x110000
    // and is too large. len is still 1 here, so the caller resumes at the very next byte.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    len = n;
    return cp;
}

// Does no checking of its own; cp must not exceed 0x10FFFF. For example 0x3042 takes the
// three-byte branch and gives E3 81 82.
std::string EncodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Characters that Unicode-based Japanese text (JIS mappings, Linux input
// methods) writes where cp932 has the same JIS X 0208 character under
// another code point: the same character, not a substitute.
char32_t Cp932Form(char32_t cp) {
    switch (cp) {
        case 0x301C:
            return 0xFF5E;  // 〜 WAVE DASH
        case 0x2016:
            return 0x2225;  // ‖ DOUBLE VERTICAL LINE
        case 0x2212:
            return 0xFF0D;  // − MINUS SIGN
        case 0x00A2:
            return 0xFFE0;  // ¢
        case 0x00A3:
            return 0xFFE1;  // £
        case 0x00AC:
            return 0xFFE2;  // ¬
        case 0x2014:
            return 0x2015;  // — EM DASH
        default:
            return cp;
    }
}

// The code points of UTF-16 text (after its mark); nullopt for a lone
// surrogate or an odd last byte.
std::vector<std::optional<char32_t>> Utf16CodePoints(std::string_view bytes, bool bigEndian) {
    const auto unit = [&](size_t i) {
        const auto b0 = static_cast<uint8_t>(bytes[i]), b1 = static_cast<uint8_t>(bytes[i + 1]);
        return bigEndian ? char32_t(b0 << 8 | b1) : char32_t(b1 << 8 | b0);
    };
    std::vector<std::optional<char32_t>> out;
    out.reserve(bytes.size() / 2 + 1);
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        if (u < 0xD800 || u > 0xDFFF) {
            out.emplace_back(u);
        } else if (u <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
                   unit(i + 2) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            out.emplace_back(0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
            i += 2;
        } else {
            // Only this unit is consumed, so whatever follows a lone surrogate is still decoded by
            // itself.
            out.emplace_back(std::nullopt);
        }
    }
    if (i < bytes.size()) out.emplace_back(std::nullopt);
    return out;
}

// One code point of decoded text appended as cp932; what cp932 lacks is noted
// once and stands as "?".
void AppendAsCp932(std::optional<char32_t> cp, DecodedText& out) {
    if (cp && *cp < 0x80) {
        out.cp932 += static_cast<char>(*cp);
        return;
    }
    // The cp932 form serves the lookup only; a failure is reported with the character the user
    // wrote.
    const std::string utf8 = EncodeUtf8(cp ? Cp932Form(*cp) : kReplacement);
    if (std::optional<std::string> mapped = cp ? cp932::FromUtf8(utf8) : std::nullopt) {
        out.cp932 += *mapped;
        return;
    }
    const std::string original = cp ? EncodeUtf8(*cp) : utf8;
    // A substring search is enough because a UTF-8 character never matches from the middle of
    // another one.
    if (out.unmappable.find(original) == std::string::npos) out.unmappable += original;
    out.cp932 += '?';
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0, len = 0; i < bytes.size(); i += len)
        if (!NextCodePoint(bytes.substr(i), len)) return false;
    return true;
}

DecodedText DecodeTextFile(std::string_view bytes) {
    DecodedText out;
    const std::string_view mark = bytes.substr(0, 2);
    if (mark == kUtf16LeMark || mark == kUtf16BeMark) {
        out.wasUtf16 = true;
        for (std::optional<char32_t> cp : Utf16CodePoints(bytes.substr(2), mark == kUtf16BeMark))
            AppendAsCp932(cp, out);
        return out;
    }
    const bool bom = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    if (bom) bytes.remove_prefix(kByteOrderMark.size());
    const bool nonAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) >= 0x80; });
    // After a byte-order mark, broken UTF-8 does not fall back to cp932. Pure ASCII without a mark
    // has the same bytes either way and counts as unconverted.
    if (!bom && (!nonAscii || !IsValidUtf8(bytes))) {
        out.cp932 = std::string(bytes);
        return out;
    }
    out.wasUtf8 = true;
    for (size_t i = 0, len = 0; i < bytes.size(); i += len)
        AppendAsCp932(NextCodePoint(bytes.substr(i), len), out);
    return out;
}

std::string UnmappableMessage(const DecodedText& text) {
    return "の文字 " + text.unmappable + " を表示できません。";
}

}  // namespace glint
