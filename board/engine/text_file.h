// SPDX-License-Identifier: MIT
// Reading the comment, headline and lower-row text files into TextBuffer.
#pragma once

#include <string>
#include <string_view>

#include "board.h"

namespace glint {

// Files whose text is this many cp932 bytes or more are refused; the limit
// counts the text as the board holds it, after a UTF-8 or UTF-16 file was
// converted.
inline constexpr uint32_t kTextFileLimit = 2048;
// BlankColumns unit applied when a file is refused as too large.
inline constexpr uint32_t kTooLargeBlankUnit = 12;

inline constexpr char kFileErrorCaption[] = "エラー発生！";
inline constexpr char kFileMissingSuffix[] = "がありません。";
inline constexpr char kFileTooLargeSuffix[] = "のファイルが大きすぎます。";

// The text of a file error's box (UTF-8; name is cp932): a missing file is
// named by the full path it was looked for at, "<folder>/<name>がありません。"
// (the board's folder, else the current one); any other error
// "<name>のファイルが大きすぎます。".
std::string FileErrorMessage(const Board& board, const std::string& name, bool missing);

// Tells the user that the item file `name` could not be read: the warning of
// FileErrorMessage, logged only when it is news for that file (FileNotices).
void ReportFileError(Board& board, const std::string& name, bool missing);
// The item file `name` was read: a later failure is news again.
void NoteFileRead(Board& board, const std::string& name);

// Reads the named file (cp932 name, in the board's folder) into TextBuffer and
// sets TextLength to its byte count; returns true on success. A UTF-8 or
// UTF-16 file is turned into cp932 (text_encoding.h); characters cp932
// cannot hold stand as "?" and are named in a warning ("<path>の文字 …").
// On failure TextLength is 0 and the user gets a warning: "<path>がありません。"
// when it does not exist, "<name>のファイルが大きすぎます。" when its text is
// 2048 cp932 bytes or more (then the cursor is shown unless the start-up
// comment is loading, and BlankColumns(12) runs), is no regular file, or
// cannot be read.
bool LoadTextFile(Board& board, const std::string& name);

// A text file read as LoadTextFile reads it, without telling anyone.
enum class TextFileStatus { Ok, Missing, TooLarge, Other };
struct TextFileRead {
    TextFileStatus status = TextFileStatus::Other;
    std::string cp932;       // the text as the board holds it (Ok only)
    std::string unmappable;  // characters cp932 lacks, as DecodedText has them
};
TextFileRead ReadTextFile(const std::string& path);

// Puts text bytes (cp932) into TextBuffer, cut to the buffer's size; TextLength
// becomes the byte count.
void SetTextBuffer(DisplayState& display, std::string_view text);

}  // namespace glint
