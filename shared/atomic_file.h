// Whole-file writes that never leave half a file: the bytes go to a temporary
// file in the target's folder, are flushed, then renamed over the target.
// Every file the programs write (animations, bitmaps, macros, exported and
// saved lists) goes through here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace glint {

// Writes bytes to path atomically. False on any failure, with errno telling
// why; the target is then untouched and no temporary file is left behind. A
// new file gets the mode a plain create would give; an existing file keeps
// its mode.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace glint
