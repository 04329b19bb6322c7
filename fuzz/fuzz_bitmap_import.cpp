// SPDX-License-Identifier: MIT
// Bitmap files imported into the current screen: whatever is accepted comes
// back unchanged through the export, the old screen lands in ScreenClip, and a
// refused file changes nothing.
#include <cstdint>
#include <string>

#include "bitmap_io.h"
#include "bmp48.h"
#include "fuzz_editor_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glint;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // One editor for all inputs: a fresh one per input costs more than the import.
    static EditorState s;
    s.modified = false;
    s.screenClip = AniScreen{};
    fuzz::QuietEditorHost host;
    MacroState m;
    m.playing = 5;
    AniScreen before{};
    for (size_t c = 0; c < before.size(); ++c)
        before[c] = 0x9E3779B9u * static_cast<uint32_t>(c + 1);
    ActiveScreen(s, s.current) = before;

    const bool accepted = ImportBitmapBytes(s, host, m, bytes);
    if (m.playing != 5) __builtin_trap();
    const AniScreen& after = ActiveScreen(s, s.current);
    if (!accepted) {
        if (after != before || host.warnings != 1 || s.modified) __builtin_trap();
        return 0;
    }
    if (size < kBmp48FileSize || s.screenClip != before || !s.modified) __builtin_trap();
    if (DecodeBmp48(EncodeBmp48(after)) != after) __builtin_trap();
    return 0;
}
