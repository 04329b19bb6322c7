// SPDX-License-Identifier: MIT
// Whole-file writes that never leave half a file: the bytes go to a temporary
// file in the target's folder, are flushed, then renamed over the target.
// Every file the programs write (animations, bitmaps, macros, exported and
// saved lists, settings) goes through here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glint {

// Writes bytes to path atomically. False on any failure, with errno telling
// why; the target is then untouched and no temporary file is left behind. A
// new file gets the mode a plain create would give; an existing file keeps
// its mode. A path that is a symbolic link (or a chain of them) is written
// at its final target, so the link stays a link; a dangling link creates its
// target.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The file a write to path lands in: path itself, or the final target of the
// symbolic links at path, a relative target taken from its link's folder.
// nullopt with errno set when the links cannot be followed (a loop: ELOOP).
std::optional<std::string> WriteTarget(const std::string& path);

// Why a write of `size` bytes beside the target of path fails now (errno), or
// 0 when such a write goes through: the folder's state, found with a scratch
// file that is removed again. For telling why a write made elsewhere failed.
int WriteErrorBeside(const std::string& path, size_t size);

}  // namespace glint
