// SPDX-License-Identifier: MIT
#include "editor_host.h"

namespace glint {

ScreenBitmap EditorHost::DecodeBitmap(std::string_view file) {
    ScreenBitmap picture{ScreenBitmapStatus::WrongSize, {}};
    // Bytes after the first kBmp48FileSize are ignored; whatever DecodeBmp48 turns down keeps the
    // WrongSize set above.
    if (const auto screen = DecodeBmp48(file.substr(0, kBmp48FileSize))) {
        picture.status = ScreenBitmapStatus::Ok;
        picture.screen = *screen;
    }
    return picture;
}

// Accepts the import and leaves options unchanged.
bool EditorHost::ChooseGifImport(const GifFrames&, int, GifImportOptions&) { return true; }

}  // namespace glint
