// SPDX-License-Identifier: MIT
#include "cp932.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace glint::cp932 {
namespace {

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A trail byte's place among the 188 a lead byte takes (0x40..0x7E, 0x80..0xFC).
constexpr int kTrailsPerLead = 188;
int TrailIndex(uint8_t trail) { return trail < 0x7F ? trail - 0x40 : trail - 0x41; }
uint8_t TrailAt(int index) {
    return static_cast<uint8_t>(index < 0x3F ? 0x40 + index : 0x41 + index);
}

// Unicode to cp932 writes the IBM extension rows (lead FA..FC) for 373
// characters such as 髙, 﨑 and ⅰ, as Windows does; those rows lie beyond JIS
// row 0x7E, so the board's double-byte test takes them for single bytes and
// draws blanks. The NEC-selected rows (lead ED, EE) hold the same characters
// within range: 360 kanji in the same order, ⅰ..ⅹ, ￤, ＇ and ＂. Returns
// that code, or 0 for a pair with no NEC-selected twin.
uint16_t NecSelectedTwin(uint8_t lead, uint8_t trail) {
    if (lead < 0xFA || lead > 0xFC || trail < 0x40 || trail > 0xFC || trail == 0x7F) return 0;
    const int ibm = (lead - 0xFA) * kTrailsPerLead + TrailIndex(trail);
    constexpr int kFirstKanji = 0x5C - 0x40, kKanji = 360;
    constexpr uint16_t kSmallRomanOne = 0xEEEF, kBrokenBar = 0xEEFA;
    if (ibm >= kFirstKanji && ibm < kFirstKanji + kKanji) {
        const int nec = ibm - kFirstKanji;
        return static_cast<uint16_t>((0xED + nec / kTrailsPerLead) << 8 |
                                     TrailAt(nec % kTrailsPerLead));
    }
    if (ibm <= 0x49 - 0x40) return static_cast<uint16_t>(kSmallRomanOne + ibm);  // ⅰ..ⅹ
    if (ibm >= 0x55 - 0x40 && ibm <= 0x57 - 0x40)
        return static_cast<uint16_t>(kBrokenBar + ibm - (0x55 - 0x40));  // ￤＇＂
    return 0;
}

// Puts the NEC-selected twin in place of every IBM extension pair.
void UseNecSelectedRows(std::string& cp932) {
    for (size_t i = 0; i < cp932.size(); ++i) {
        const auto lead = static_cast<uint8_t>(cp932[i]);
        if (!IsLeadByte(lead) || i + 1 == cp932.size()) continue;
        if (const uint16_t twin = NecSelectedTwin(lead, static_cast<uint8_t>(cp932[i + 1]))) {
            cp932[i] = static_cast<char>(twin >> 8);
            cp932[i + 1] = static_cast<char>(twin & 0xFF);
        }
        ++i;
    }
}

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
    std::optional<std::string> cp932 = Convert("CP932", "UTF-8", utf8, nullptr, 0);
    if (cp932) UseNecSelectedRows(*cp932);
    return cp932;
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
