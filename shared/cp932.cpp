// SPDX-License-Identifier: MIT
#include "cp932.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace glint::cp932 {
namespace {

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Runs iconv over the whole input; on an unconvertible sequence either
// substitutes (when replacement is given) or fails.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in,
                                   const std::string* replacement, size_t badStep) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf.data(), dst - buf.data());
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            if (!replacement) {
                iconv_close(cd);
                return std::nullopt;
            }
            // Skip the offending input: one byte, or a whole pair when it is one.
            size_t skip = badStep;
            if (badStep == 1 && srcLeft >= 2 && IsLeadByte(static_cast<uint8_t>(src[0])) &&
                IsDoubleByte(static_cast<uint8_t>(src[0]), static_cast<uint8_t>(src[1])))
                skip = 2;
            if (skip > srcLeft) skip = srcLeft;
            src += skip;
            srcLeft -= skip;
            out += *replacement;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

uint16_t ToJis(uint8_t lead, uint8_t trail) {
    if (!IsLeadByte(lead)) return 0;
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return 0;
    int c1 = lead >= 0xE0 ? lead - 0x40 : lead;
    int row = (c1 - 0x81) * 2 + 0x21;
    int cell;
    if (trail >= 0x9F) {
        row += 1;
        cell = trail - 0x7E;
    } else {
        cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    }
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return 0;
    return static_cast<uint16_t>(row << 8 | cell);
}

bool IsDoubleByte(uint8_t lead, uint8_t trail) { return ToJis(lead, trail) != 0; }

std::string ToUtf8(std::string_view text) {
    static const std::string kReplacement = "\xEF\xBF\xBD";
    return Convert("UTF-8", "CP932", text, &kReplacement, 1).value_or(std::string());
}

std::optional<std::string> FromUtf8(std::string_view utf8) {
    return Convert("CP932", "UTF-8", utf8, nullptr, 0);
}

std::optional<char32_t> ToCodePoint(uint16_t code) {
    char in[2];
    size_t len = 0;
    if (code > 0xFF) in[len++] = static_cast<char>(code >> 8);
    in[len++] = static_cast<char>(code & 0xFF);
    auto out = Convert("UTF-32LE", "CP932", std::string_view(in, len), nullptr, 0);
    if (!out || out->size() != 4) return std::nullopt;
    const auto* u = reinterpret_cast<const unsigned char*>(out->data());
    return static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | static_cast<uint32_t>(u[3]) << 24);
}

std::string TruncateOnCharBoundary(std::string_view text, size_t maxBytes) {
    size_t i = 0;
    while (i < text.size()) {
        size_t len = 1;
        if (i + 1 < text.size() && IsLeadByte(static_cast<uint8_t>(text[i]))) len = 2;
        if (i + len > maxBytes) break;
        i += len;
    }
    return std::string(text.substr(0, i));
}

}  // namespace glint::cp932
