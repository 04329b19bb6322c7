// SPDX-License-Identifier: MIT
// Small-file reading and writing for the editor's side files (bitmaps, macro
// files, exported lists) and the messages that tell the user why a file could
// not be used. Writes go through WriteFileAtomically.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen_buffers.h"

namespace glint {

enum class FileAction { Read, Write };

// The message for a file error of the given errno, e.g. "%1 が見つかりません。".
std::string FileErrorText(const std::string& path, int error, FileAction action);
// Shows it with the caption "エラー発生！".
void ShowFileError(EditorHost& host, const std::string& path, int error, FileAction action);

// "<file name>のファイルが大きすぎます。"
std::string FileTooLargeText(const std::string& path);

struct FileRead {
    bool ok = false;
    int error = 0;      // errno when !ok
    uint64_t size = 0;  // the file's whole size
    std::string bytes;  // at most the asked number of bytes from the start
};

// Reads up to maxBytes from the start of a regular file; size tells how long
// the whole file is, so callers can refuse a file without reading it.
FileRead ReadFileStart(const std::string& path, uint64_t maxBytes);

// Writes the bytes atomically; on failure shows the file error and returns false.
bool WriteEditorFile(EditorHost& host, const std::string& path, std::string_view bytes);

}  // namespace glint
