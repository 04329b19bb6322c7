// Exporting the current screen as the 318-byte 48 x 32 monochrome bitmap and
// importing such a bitmap into it (shared/bmp48.h holds the codec). Both act on
// the current screen alone. While they run, the macro playing flag is inverted
// so that nothing they do inside is recorded.
#pragma once

#include <string>
#include <string_view>

#include "macro_text.h"
#include "screen_buffers.h"

namespace glint {

inline constexpr char kBitmapFilter[] = "ﾋﾞｯﾄﾏｯﾌﾟ ﾌｧｲﾙ (*.bmp) |*.bmp||";
inline constexpr char kBitmapExtension[] = "bmp";
inline constexpr char kBitmapSizeText[] = "サイズが合いません。";

// "Bitmap保存" (command 32792): builds the file, marks the document modified,
// asks for the file name and writes the file atomically. False when cancelled
// or the write failed (the file error was shown).
bool ExportBitmap(EditorState& s, EditorHost& host, MacroState& m);

// "Bitmap取込" (command 32783, macro code 32): asks for the file, then
// ImportBitmapFile. False when cancelled or refused.
bool ImportBitmap(EditorState& s, EditorHost& host, MacroState& m, Started by = Started::ByUser);

// Reads up to 318 bytes of the file into the current screen; the old screen goes
// to ScreenClip. A file shorter than 318 bytes, or whose size and width low
// bytes are not 318 and 48, is refused with "サイズが合いません。".
bool ImportBitmapFile(EditorState& s, EditorHost& host, MacroState& m, const std::string& path);

// The conversion alone, on file bytes already read (false: "サイズが合いません。").
bool ImportBitmapBytes(EditorState& s, EditorHost& host, MacroState& m, std::string_view bytes);

}  // namespace glint
