// SPDX-License-Identifier: MIT
// Settings values as text, as anyone editing the settings file may leave
// them. The input is cut at each newline into texts. Checks the stored-integer
// rule against a reference that works digit by digit (optional blanks, one
// sign, decimal digits, wrapped to 32 bits, nothing that does not fit 64 bits),
// the font request loaded from those texts (numbers or defaults, byte fields
// cut to their low byte, the face name cut to 31 bytes on a cp932 character
// boundary) and that it saves and loads back unchanged, and the item
// selections ("1111111111") against their one-character rule.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display_settings.h"
#include "log_font.h"
#include "profile_store.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::optional<int32_t> ReferenceInt(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) negative = text[begin++] == '-';
    if (begin == end) return std::nullopt;
    // Sixty-four bits hold the magnitude, or the text is no number at all.
    unsigned __int128 magnitude = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        magnitude = magnitude * 10 + unsigned(text[i] - '0');
        if (magnitude > UINT64_MAX) return std::nullopt;
    }
    const uint64_t low = uint64_t(magnitude) & 0xFFFFFFFFu;
    const uint64_t wrapped = negative ? (0x100000000u - low) & 0xFFFFFFFFu : low;
    return int32_t(wrapped >= 0x80000000u ? int64_t(wrapped) - 0x100000000 : int64_t(wrapped));
}

bool IsCp932Lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Where the characters of a cp932 text begin, in bytes, and its end.
std::vector<size_t> CharacterStarts(std::string_view text) {
    std::vector<size_t> starts;
    size_t i = 0;
    while (i < text.size()) {
        starts.push_back(i);
        i += IsCp932Lead(uint8_t(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    starts.push_back(text.size());
    return starts;
}

constexpr const char* kIntNames[] = {"lfHeight", "lfWidth", "lfEscapement", "lfOrientation",
                                     "lfWeight"};
constexpr const char* kByteNames[] = {"lfItalic",  "lfUnderline",     "lfStrikeOut",
                                      "lfCharSet", "lfOutPrecision",  "lfClipPrecision",
                                      "lfQuality", "lfPitchAndFamily"};

void FontLoadsByTheRules(const std::vector<std::string>& texts) {
    glint::MemoryProfileStore store;
    size_t next = 0;
    auto text = [&] { return texts[next++ % texts.size()]; };
    std::vector<std::string> ints, bytes;
    for (const char* name : kIntNames) store.Seed("Font32", name, ints.emplace_back(text()));
    for (const char* name : kByteNames) store.Seed("Font32", name, bytes.emplace_back(text()));
    const std::string face = text();
    store.Seed("Font32", "lfFaceName", face);

    const glint::LogFont font = glint::LoadLogFont(store, glint::kSectionFont32, -32);
    const glint::LogFont def = glint::DefaultLogFont(-32);
    const int32_t intFields[] = {font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation,
                                 font.lfWeight};
    const int32_t intDefaults[] = {def.lfHeight, def.lfWidth, def.lfEscapement, def.lfOrientation,
                                   def.lfWeight};
    for (size_t i = 0; i < ints.size(); ++i)
        Check(intFields[i] == ReferenceInt(ints[i]).value_or(intDefaults[i]));
    const uint8_t byteFields[] = {font.lfItalic,  font.lfUnderline,     font.lfStrikeOut,
                                  font.lfCharSet, font.lfOutPrecision,  font.lfClipPrecision,
                                  font.lfQuality, font.lfPitchAndFamily};
    const uint8_t byteDefaults[] = {def.lfItalic,  def.lfUnderline,     def.lfStrikeOut,
                                    def.lfCharSet, def.lfOutPrecision,  def.lfClipPrecision,
                                    def.lfQuality, def.lfPitchAndFamily};
    for (size_t i = 0; i < bytes.size(); ++i) {
        const std::optional<int32_t> n = ReferenceInt(bytes[i]);
        Check(byteFields[i] == (n ? uint8_t(uint32_t(*n) & 0xFF) : byteDefaults[i]));
    }
    // The face: the longest whole-character start of the text within 31 bytes.
    const std::vector<size_t> starts = CharacterStarts(face);
    size_t kept = 0;
    for (size_t s : starts)
        if (s <= glint::LogFont::kMaxFaceNameBytes) kept = s;
    Check(font.lfFaceName == face.substr(0, kept));

    glint::MemoryProfileStore saved;
    glint::SaveLogFont(saved, glint::kSectionFont32, font);
    Check(glint::LoadLogFont(saved, glint::kSectionFont32, 0) == font);
}

void SelectionFollowsItsCharacters(const std::string& selection) {
    const glint::SelectedItems items = glint::BuildSelectedItems(selection);
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < uint32_t(glint::kItemCount) && i < selection.size(); ++i)
        if (selection[i] != '0' && selection[i] >= '0' && selection[i] <= '9')
            expected.push_back(i);
    Check(items.indexes == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> texts;
    for (size_t start = 0;;) {
        const size_t newline = input.find('\n', start);
        texts.emplace_back(input.substr(start, newline - start));
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    for (const std::string& text : texts) {
        Check(glint::ParseStoredInt(text) == ReferenceInt(text));
        SelectionFollowsItsCharacters(text);
    }
    // Every whole number reads back as itself.
    if (size >= 4) {
        const int32_t n = int32_t(uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 |
                                  uint32_t(data[2]) << 8 | data[3]);
        Check(glint::ParseStoredInt(std::to_string(n)) == n);
    }
    FontLoadsByTheRules(texts);
    return 0;
}
