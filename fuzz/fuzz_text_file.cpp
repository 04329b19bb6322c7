// SPDX-License-Identifier: MIT
// Comment and headline text files on arbitrary contents: the encoding guess
// (UTF-16 after its mark, UTF-8 or cp932) and the signboard's reader. Checks:
// cp932 input passes through untouched; UTF-8 input (valid, or anything after
// a byte-order mark) becomes well-formed cp932 with one character per code
// point, each character cp932 cannot hold named once and standing as "?";
// UTF-16 becomes well-formed cp932 the same way; the reader takes any file
// whose text is under the limit, holds exactly the decoded text and warns
// only about characters it could not show; a larger text is refused with one
// warning.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cp932.h"
#include "fuzz_board.h"
#include "fuzz_input_file.h"
#include "text_encoding.h"
#include "text_file.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void Check(bool condition) {
    if (!condition) std::abort();
}

// Characters of well-formed cp932 text (the NEC and IBM rows too); -1 when a
// lead byte has no trail byte.
long Cp932Characters(std::string_view text) {
    long count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const uint8_t lead = uint8_t(text[i]);
        const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (!doubleByte) {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) return -1;
        const uint8_t trail = uint8_t(text[i + 1]);
        if (!glint::cp932::IsDoubleByte(lead, trail) &&
            (trail < 0x40 || trail > 0xFC || trail == 0x7F))
            return -1;
        i += 2;
    }
    return count;
}

long Utf8CodePoints(std::string_view valid) {
    return std::count_if(valid.begin(), valid.end(),
                         [](char c) { return (uint8_t(c) & 0xC0) != 0x80; });
}

void CheckDecode(std::string_view bytes, const glint::DecodedText& text) {
    const std::string_view mark = bytes.substr(0, 2);
    if (mark == "\xFF\xFE" || mark == "\xFE\xFF") {
        Check(text.wasUtf16 && !text.wasUtf8);
        Check(glint::IsValidUtf8(text.unmappable));
        if (!text.unmappable.empty()) Check(text.cp932.find('?') != std::string::npos);
        // Well-formed cp932 (any row of the code page): it reads back the
        // same, with at most one character per 16-bit unit and the odd byte.
        const std::string utf8 = glint::cp932::ToUtf8(text.cp932);
        const std::optional<std::string> again = glint::cp932::FromUtf8(utf8);
        Check(again && *again == text.cp932);
        Check(size_t(Utf8CodePoints(utf8)) <= (bytes.size() - 1) / 2);
        return;
    }
    Check(!text.wasUtf16);
    const bool bom = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    const std::string_view body = bom ? bytes.substr(kByteOrderMark.size()) : bytes;
    const bool ascii =
        std::all_of(body.begin(), body.end(), [](char c) { return uint8_t(c) < 0x80; });
    if (!bom && (ascii || !glint::IsValidUtf8(body))) {
        Check(!text.wasUtf8);
        Check(text.cp932 == bytes);
        Check(text.unmappable.empty());
        return;
    }
    Check(text.wasUtf8);
    Check(Cp932Characters(text.cp932) >= 0);
    Check(glint::IsValidUtf8(text.unmappable));
    if (glint::IsValidUtf8(body)) {
        Check(Cp932Characters(text.cp932) == Utf8CodePoints(body));
        // Each unmappable character is a character of the input.
        for (size_t i = 0; i < text.unmappable.size();) {
            size_t len = 1;
            while (i + len < text.unmappable.size() &&
                   (uint8_t(text.unmappable[i + len]) & 0xC0) == 0x80)
                ++len;
            Check(body.find(text.unmappable.substr(i, len)) != std::string_view::npos);
            Check(text.unmappable.find(text.unmappable.substr(i, len), i + len) ==
                  std::string::npos);
            i += len;
        }
    }
    if (!text.unmappable.empty()) Check(text.cp932.find('?') != std::string::npos);
    // What came out reads back as the same cp932.
    const std::optional<std::string> again =
        glint::cp932::FromUtf8(glint::cp932::ToUtf8(text.cp932));
    Check(again && *again == text.cp932);
}

void CheckReader(const uint8_t* data, size_t size, const glint::DecodedText& text) {
    static const std::string path = glint::fuzz::InputFilePath("text.txt");
    static glint::fuzz::FuzzBoard fixture;
    glint::Board& board = fixture.board;
    fixture.host.warnings.clear();
    glint::fuzz::WriteInputFile(path, data, size);

    const bool loaded = glint::LoadTextFile(board, path);
    const size_t held = text.Converted() ? text.cp932.size() : size;
    if (held >= glint::kTextFileLimit ||
        size > glint::MostFileBytesFor(glint::kTextFileLimit - 1)) {
        Check(!loaded);
        Check(board.display.TextLength == 0);
        Check(fixture.host.warnings.size() == 1);
        return;
    }
    Check(loaded);
    const std::string_view shown(reinterpret_cast<const char*>(board.display.TextBuffer.data()),
                                 board.display.TextLength);
    Check(shown == text.cp932);
    if (text.unmappable.empty()) {
        Check(fixture.host.warnings.empty());
    } else {
        Check(fixture.host.warnings.size() == 1);
        Check(fixture.host.warnings[0].find(glint::UnmappableMessage(text)) != std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const glint::DecodedText text = glint::DecodeTextFile(bytes);
    CheckDecode(bytes, text);
    CheckReader(data, size, text);
    return 0;
}
