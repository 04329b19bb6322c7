// SPDX-License-Identifier: MIT
// The remote's slide loader on arbitrary file contents, read from a real file.
// Checks: only a file of exactly the 48 x 32 bitmap's size is read; what it
// accepts is the bitmap decoder's picture, inverted when the colour table
// holds the lighter colour first; a picture it reads, saved again as a bitmap,
// reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bmp48.h"
#include "fuzz_input_file.h"
#include "slide_slots.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

glint::ScreenWords Inverted(glint::ScreenWords screen) {
    for (uint32_t& word : screen) word = ~word;
    return screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using glint::SlideFile;
    static const std::string path = glint::fuzz::InputFilePath("slide.bmp");
    glint::fuzz::WriteInputFile(path, data, size);
    const SlideFile read = glint::ReadSlideFile(path);

    const auto decoded =
        glint::DecodeBmp48(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size != glint::kBmp48FileSize || !decoded) {
        Check(read.status == SlideFile::Status::WrongSize);
        return 0;
    }
    Check(read.status == SlideFile::Status::Ok);
    Check(read.screen == *decoded || read.screen == Inverted(*decoded));

    const std::string again = glint::EncodeBmp48(read.screen);
    glint::fuzz::WriteInputFile(path, reinterpret_cast<const uint8_t*>(again.data()), again.size());
    const SlideFile reread = glint::ReadSlideFile(path);
    Check(reread.status == SlideFile::Status::Ok && reread.screen == read.screen);
    return 0;
}
