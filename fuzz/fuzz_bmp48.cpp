// SPDX-License-Identifier: MIT
// The bitmap decoder on arbitrary file contents: never reads outside the file,
// and whatever it accepts encodes back to a file that decodes the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bmp48.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto screen =
        glint::DecodeBmp48(std::string_view(reinterpret_cast<const char*>(data), size));
    if (screen && glint::DecodeBmp48(glint::EncodeBmp48(*screen)) != screen) std::abort();
    return 0;
}
