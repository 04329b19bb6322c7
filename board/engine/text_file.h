// SPDX-License-Identifier: MIT
// Reading the comment, headline and lower-row text files into TextBuffer.
#pragma once

#include <string>
#include <string_view>

#include "board.h"

namespace glint {

// Files of this many bytes or more are refused.
inline constexpr uint32_t kTextFileLimit = 2048;
// BlankColumns unit applied when a file is refused as too large.
inline constexpr uint32_t kTooLargeBlankUnit = 12;

inline constexpr char kFileErrorCaption[] = "エラー発生！";
inline constexpr char kFileMissingSuffix[] = "がありません。";
inline constexpr char kFileTooLargeSuffix[] = "のファイルが大きすぎます。";

// The text of a file error's box (UTF-8; name is cp932): a missing file is
// named by the full path it was looked for at, "<folder>/<name>がありません。";
// any other error "<name>のファイルが大きすぎます。".
std::string FileErrorMessage(const std::string& name, bool missing);

// Reads the named file (cp932 name, relative to the working folder) into
// TextBuffer and sets TextLength to its byte count; returns true on success.
// A UTF-8 file is turned into cp932 (text_encoding.h); characters cp932
// cannot hold stand as "?" and are named in a warning ("<path>の文字 …").
// On failure TextLength is 0 and the user gets a warning: "<path>がありません。"
// when it does not exist, "<name>のファイルが大きすぎます。" when it is 2048
// bytes or more (then the cursor is shown unless the start-up comment is
// loading, and BlankColumns(12) runs), is no regular file, or cannot be read.
bool LoadTextFile(Board& board, const std::string& name);

// Puts text bytes (cp932) into TextBuffer, cut to the buffer's size; TextLength
// becomes the byte count.
void SetTextBuffer(DisplayState& display, std::string_view text);

}  // namespace glint
