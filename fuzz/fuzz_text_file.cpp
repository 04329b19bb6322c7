// SPDX-License-Identifier: MIT
// Comment and headline text files on arbitrary contents: the encoding guess
// (UTF-8 or cp932) and the signboard's reader. Checks: cp932 input passes
// through untouched; UTF-8 input (valid, or anything after a byte-order mark)
// becomes well-formed cp932 with one character per code point, each character
// cp932 cannot hold named once and standing as "?"; the reader takes any file
// under the limit, holds exactly the decoded text and warns only about
// characters it could not show; larger files are refused with one warning.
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

// Characters of well-formed cp932 text; -1 when a lead byte has no trail byte.
long Cp932Characters(std::string_view text) {
    long count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const uint8_t lead = uint8_t(text[i]);
        const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (!doubleByte) {
            ++i;
            continue;
        }
        if (i + 1 >= text.size() || !glint::cp932::IsDoubleByte(lead, uint8_t(text[i + 1])))
            return -1;
        i += 2;
    }
    return count;
}

long Utf8CodePoints(std::string_view valid) {
    return std::count_if(valid.begin(), valid.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; });
}

void CheckDecode(std::string_view bytes, const glint::DecodedText& text) {
    const bool bom = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    const std::string_view body = bom ? bytes.substr(kByteOrderMark.size()) : bytes;
    const bool ascii = std::all_of(body.begin(), body.end(), [](char c) { return uint8_t(c) < 0x80; });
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
            while (i + len < text.unmappable.size() && (uint8_t(text.unmappable[i + len]) & 0xC0) == 0x80)
                ++len;
            Check(body.find(text.unmappable.substr(i, len)) != std::string_view::npos);
            Check(text.unmappable.find(text.unmappable.substr(i, len), i + len) == std::string::npos);
            i += len;
        }
    }
    if (!text.unmappable.empty()) Check(text.cp932.find('?') != std::string::npos);
    // What came out reads back as the same cp932.
    const std::optional<std::string> again = glint::cp932::FromUtf8(glint::cp932::ToUtf8(text.cp932));
    Check(again && *again == text.cp932);
}

void CheckReader(const uint8_t* data, size_t size, const glint::DecodedText& text) {
    static const std::string path = glint::fuzz::InputFilePath("text.txt");
    static glint::fuzz::FuzzBoard fixture;
    glint::Board& board = fixture.board;
    fixture.host.warnings.clear();
    glint::fuzz::WriteInputFile(path, data, size);

    const bool loaded = glint::LoadTextFile(board, path);
    if (size >= glint::kTextFileLimit) {
        Check(!loaded);
        Check(board.display.TextLength == 0);
        Check(fixture.host.warnings.size() == 1);
        return;
    }
    Check(loaded);
    const std::string_view held(reinterpret_cast<const char*>(board.display.TextBuffer.data()),
                                board.display.TextLength);
    Check(held == std::string_view(text.cp932).substr(0, board.display.TextBuffer.size()));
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
