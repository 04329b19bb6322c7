// SPDX-License-Identifier: MIT
// Animation files on arbitrary contents, through both readers: the editor's
// (length check, decode, encode) and the signboard's loader into ColumnStore.
// The input is written to one file in a private temporary folder and read back
// from there, so the real file paths are exercised. Checks: the editor accepts
// exactly the whole numbers of screens up to 800 screens, reads size / 192
// screens and encodes them back to the same bytes; the signboard takes any file
// that fits its store, word by word, and leaves the words past it alone.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "ani_format.h"
#include "animation_display.h"
#include "fuzz_board.h"
#include "fuzz_input_file.h"

namespace {

using glint::AniReadStatus;

constexpr uint16_t kUntouched = 0xA55A;  // marks store words the loader must not write
constexpr size_t kUntouchedWords = 8;    // checked past the file's last word

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsWholeAnimation(uint64_t length) {
    return length > 0 && length % glint::kAniBytesPerScreen == 0 && length <= glint::kAniMaxBytes;
}

void CheckLength(uint64_t length) {
    const AniReadStatus status = glint::CheckAniLength(length);
    Check((status == AniReadStatus::Ok) == IsWholeAnimation(length));
    Check((status == AniReadStatus::Empty) == (length == 0));
    Check(status != AniReadStatus::CannotRead);
}

void CheckSignboardLoader(const std::string& path, std::span<const uint8_t> bytes) {
    static glint::fuzz::FuzzBoard fixture;
    glint::Board& board = fixture.board;
    fixture.host.warnings.clear();
    glint::ColumnWords& store = board.display.ColumnStore;
    const size_t marked = std::min<size_t>(bytes.size() / 2 + 1 + kUntouchedWords, store.size());
    std::ranges::fill(store.Span(0, marked), kUntouched);

    Check(glint::LoadAnimationFile(board, path));
    Check(fixture.host.warnings.empty());
    Check(board.display.TextLength == bytes.size());
    for (size_t w = 0; w < bytes.size() / 2; ++w)
        Check(store[w] == (bytes[2 * w] | bytes[2 * w + 1] << 8));
    size_t firstUntouched = bytes.size() / 2;
    if (bytes.size() % 2 != 0) {
        // An odd last byte replaces only the low half of its word.
        Check(store[firstUntouched] == ((kUntouched & 0xFF00) | bytes.back()));
        ++firstUntouched;
    }
    for (size_t w = firstUntouched; w < marked; ++w) Check(store[w] == kUntouched);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    CheckLength(size);
    // The length check alone, on a length taken from the input: reaches the
    // 800-screen edge and past it without inputs that large.
    if (size >= 4) {
        const uint64_t scaled = (uint64_t{data[0]} | uint64_t{data[1]} << 8 |
                                 uint64_t{data[2]} << 16 | uint64_t{data[3]} << 24) %
                                (glint::kAniMaxBytes + 4 * glint::kAniBytesPerScreen);
        CheckLength(scaled);
        CheckLength(glint::kAniMaxBytes - glint::kAniBytesPerScreen * 4 + scaled % 1024);
    }

    // Decoding drops a trailing partial screen; the rest encodes back as it was.
    std::vector<glint::AniScreen> screens = glint::DecodeAniScreens(bytes);
    const size_t whole = size / glint::kAniBytesPerScreen * glint::kAniBytesPerScreen;
    Check(screens.size() == size / glint::kAniBytesPerScreen);
    const std::vector<uint8_t> again = glint::EncodeAniScreens(screens);
    Check(std::equal(again.begin(), again.end(), bytes.begin(), bytes.begin() + whole));
    if (!IsWholeAnimation(size)) screens.clear();

    static const std::string path = glint::fuzz::InputFilePath("input.ani");
    glint::fuzz::WriteInputFile(path, data, size);
    const glint::AniReadResult read = glint::ReadAniFile(path);
    Check(read.status == glint::CheckAniLength(size));
    Check(read.screens == screens);

    CheckSignboardLoader(path, bytes);
    return 0;
}
