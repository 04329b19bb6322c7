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
// target. As the kernel's protected_symlinks rule has it, a link in a sticky
// folder that anyone may write (/tmp, a shared drop folder) is followed only
// when it belongs to us or to the folder's owner: else EACCES. A target with
// no write permission at all (0444) is refused with EROFS, the read-only
// message; one that others may write but we may not, with EACCES.
// The temporary file is ".<name>.glint-<pid>-XXXXXX" beside the target; ones
// of ours that a killed save left (their process gone, or an hour old) are
// removed before writing.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The file a write to path lands in: path itself, or the final target of the
// symbolic links at path, a relative target taken from its link's folder.
// nullopt with errno set when the links cannot be followed (a loop: ELOOP; a
// link the sticky-folder rule above refuses: EACCES).
std::optional<std::string> WriteTarget(const std::string& path);

// The pattern of our temporary files and folders beside target (for mkstemp
// and mkdtemp): ".<name>.glint-<pid>-XXXXXX" in target's folder.
std::string TemporaryPatternBeside(const std::string& target);
// Removes the temporary files and folders of ours beside target that a save
// killed half-way left: ours by name and owner, of a process that is gone or
// older than an hour. Another save still running keeps its own.
void RemoveStaleTemporaries(const std::string& target);

// Why a write of `size` bytes beside the target of path fails now (errno), or
// 0 when such a write goes through: the folder's state, found with a scratch
// file that is removed again. For telling why a write made elsewhere failed.
int WriteErrorBeside(const std::string& path, size_t size);

}  // namespace glint
