// SPDX-License-Identifier: MIT
// Exporting the current screen as the 318-byte 48 x 32 monochrome bitmap
// (shared/bmp48.h holds the codec) and importing a 48 x 32 bitmap into it, in
// whatever BMP layout the host reads (EditorHost::DecodeBitmap). Both act on
// the current screen alone. While they run, the macro playing flag is inverted
// so that nothing they do inside is recorded.
#pragma once

#include <string>
#include <string_view>

#include "macro_text.h"
#include "screen_buffers.h"

namespace glint {

inline constexpr char kBitmapFilter[] = "ﾋﾞｯﾄﾏｯﾌﾟ ﾌｧｲﾙ (*.bmp)";
inline constexpr char kBitmapExtension[] = "bmp";
inline constexpr char kBitmapSizeText[] = "サイズが合いません。";
// After the file's path: a file that holds no picture the host can read.
inline constexpr char kBitmapUnreadableText[] = " はビットマップ ファイルではありません。";

// "Bitmap保存" (command 32792): builds the file, marks the document modified,
// asks for the file name and writes the file atomically. False when cancelled
// or the write failed (the file error was shown).
bool ExportBitmap(EditorState& s, EditorHost& host, MacroState& m);

// "Bitmap取込" (command 32783, macro code 32): asks for the file, then
// ImportBitmapFile. False when cancelled or refused.
bool ImportBitmap(EditorState& s, EditorHost& host, MacroState& m, Started by = Started::ByUser);

// Reads the file's picture into the current screen; the old screen goes to
// ScreenClip. A picture that is not 48 x 32 is refused with "サイズが合いません。",
// a file that holds no picture with "<path> はビットマップ ファイルではありません。".
bool ImportBitmapFile(EditorState& s, EditorHost& host, MacroState& m, const std::string& path);

// The conversion alone, on the file's first bytes (at most kScreenBitmapMaxBytes)
// already read; path names the file in the message. False when refused.
bool ImportBitmapBytes(EditorState& s, EditorHost& host, MacroState& m, std::string_view bytes,
                       const std::string& path = {});

}  // namespace glint
