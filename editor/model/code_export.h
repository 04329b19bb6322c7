// SPDX-License-Identifier: MIT
// Screens as source code for a microcontroller or a script: a C header, an
// Arduino header (the table in PROGMEM), a C source file, a Python module and
// JSON. Every format carries the column words exactly as the .ani file and
// the wire do (48 words a screen, column 0 first, bit 31 the top row), with
// the screen count, the panel's size and the board's frame time as named
// constants.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "ani_format.h"

namespace glint {

enum class CodeFormat { CHeader, ArduinoHeader, CSource, Python, Json };

// The format a file name asks for by its extension (.h, .c, .py, .json, any
// case); arduino turns a .h into the PROGMEM header. nullopt for any other.
std::optional<CodeFormat> CodeFormatForPath(const std::string& path, bool arduino = false);

// A C and Python identifier from a file's name without folder and extension:
// ASCII letters (lower-cased) and digits kept, each run of anything else one
// '_' between them; a name that starts with a digit or has nothing left is
// prefixed with "screens". "animate1.ani" gives "animate1".
std::string CodeName(const std::string& path);

// The whole text of the file. name is a CodeName; frameMs the time a screen
// is shown.
std::string ExportCode(std::span<const AniScreen> screens, CodeFormat format,
                       const std::string& name, int frameMs);

// ExportCode written through the atomic writer; false with errno on failure.
bool WriteCodeFile(const std::string& path, std::span<const AniScreen> screens, CodeFormat format,
                   int frameMs);

}  // namespace glint
