// SPDX-License-Identifier: MIT
#include "code_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "atomic_file.h"

namespace glint {
namespace {

// Turns a run of 48-column screens into source text for C, Arduino, Python or JSON and writes it
// to a file. The path drives the work: its extension selects the format, and its base name becomes
// the identifier used inside the text. One builder per language lays out the header and the
// constants, and they share the row formatter, so column order and line breaks agree in every
// format. Nothing is kept between calls; the whole text is built in memory before the file is
// written.
constexpr int kWordsPerLine = 8;

std::string Lower(std::string s) {
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold for bytes above 0x7F.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Hex(uint32_t w) {
    // Eight padded digits plus "0x" and the terminator take 11 bytes, so 16 is enough for any
    // 32-bit word.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", w);
    return buf;
}

// The words of one screen as rows of kWordsPerLine, each row indented and
// every word followed by sep except the screen's last.
std::string WordRows(const AniScreen& screen, const std::string& indent, bool hex,
                     const char* suffix) {
    std::string out;
    for (int c = 0; c < kAniColumns; ++c) {
        if (c % kWordsPerLine == 0) out += indent;
        // The suffix applies to hex words only; decimal output ignores it.
        out += hex ? Hex(screen[c]) + suffix : std::to_string(screen[c]);
        // With 48 columns and 8 words per line, column 7 ends its line with ",\n", column 8 starts
        // the next indent, and column 47 gets no separator, which JSON requires.
        if (c + 1 < kAniColumns) out += (c % kWordsPerLine == kWordsPerLine - 1) ? ",\n" : ", ";
    }
    return out + "\n";
}

// The lead goes before both lines, so the same text fits inside a C block comment or behind
// Python's "# ".
std::string Layout(const std::string& lead) {
    return lead + "Each screen is 48 column words, column 0 (left) first. Bit 31 of a word\n" +
           lead + "is the top row, bit 0 the bottom row; a set bit is a lit dot.\n";
}

std::string CText(std::span<const AniScreen> screens, CodeFormat format, const std::string& name,
                  int frameMs) {
    const std::string up = Upper(name);
    const bool header = format != CodeFormat::CSource;
    const bool arduino = format == CodeFormat::ArduinoHeader;
    // This block comment stays open through the layout text; whichever branch follows must close
    // it.
    std::string out = "/* " + name + ": " + std::to_string(screens.size()) +
                      " screens of 48 x 32 dots, written by reelcraft.\n" + Layout("   ");
    if (arduino)
        out += "   The table lives in flash: read a word with pgm_read_dword(&" + name +
               "_screens[s][c]). */\n";
    else
        out += "   Screen s, column c: " + name + "_screens[s][c]. */\n";
    // The guard opened here is closed by the #endif at the end, under the same header test.
    if (header) out += "#ifndef " + up + "_SCREENS_H\n#define " + up + "_SCREENS_H\n\n";
    out += "#include <stdint.h>\n";
    // Off Arduino, the fallback macros make PROGMEM vanish and pgm_read_dword a plain read, so the
    // same header compiles on a desktop.
    if (arduino)
        out +=
            "#ifdef ARDUINO\n#include <Arduino.h>\n#else\n"
            "/* Elsewhere the table is ordinary constant data. */\n"
            "#ifndef PROGMEM\n#define PROGMEM\n#endif\n"
            "#ifndef pgm_read_dword\n#define pgm_read_dword(addr) (*(const uint32_t *)(addr))\n"
            "#endif\n#endif\n";
    out += "\n#define " + up + "_SCREEN_COUNT " + std::to_string(screens.size()) + "\n";
    out += "#define " + up + "_COLUMNS 48\n";
    out += "#define " + up + "_ROWS 32\n";
    out += "#define " + up + "_FRAME_MS " + std::to_string(frameMs) + "\n\n";
    // In a header, static gives each including source file its own table and avoids duplicate
    // definitions at link time.
    out += header ? "static const uint32_t " : "const uint32_t ";
    out += name + "_screens[" + up + "_SCREEN_COUNT][" + up + "_COLUMNS]";
    if (arduino) out += " PROGMEM";
    out += " = {\n";
    for (size_t i = 0; i < screens.size(); ++i) {
        out += "    { /* screen " + std::to_string(i + 1) + " */\n";
        out += WordRows(screens[i], "        ", true, "u");
        out += "    },\n";
    }
    out += "};\n";
    if (header) out += "\n#endif\n";
    return out;
}

std::string PythonText(std::span<const AniScreen> screens, const std::string& name, int frameMs) {
    std::string out = "# " + name + ": " + std::to_string(screens.size()) +
                      " screens of 48 x 32 dots, written by reelcraft.\n" + Layout("# ") +
                      "# Screen s, column c: SCREENS[s][c].\n\n";
    out += "SCREEN_COUNT = " + std::to_string(screens.size()) + "\n";
    out += "COLUMNS = 48\nROWS = 32\n";
    out += "FRAME_MS = " + std::to_string(frameMs) + "\n\n";
    out += "SCREENS = [\n";
    for (size_t i = 0; i < screens.size(); ++i) {
        out += "    [  # screen " + std::to_string(i + 1) + "\n";
        // Python has no unsigned literal suffix, hence the empty one.
        out += WordRows(screens[i], "        ", true, "");
        out += "    ],\n";
    }
    out += "]\n";
    return out;
}

std::string JsonText(std::span<const AniScreen> screens, const std::string& name, int frameMs) {
    // The name passed CodeName, so it needs no escaping.
    std::string out = "{\n  \"name\": \"" + name + "\",\n";
    out += "  \"screen_count\": " + std::to_string(screens.size()) + ",\n";
    out += "  \"columns\": 48,\n  \"rows\": 32,\n";
    out += "  \"frame_ms\": " + std::to_string(frameMs) + ",\n";
    out += "  \"top_row_bit\": 31,\n";
    out += "  \"screens\": [\n";
    for (size_t i = 0; i < screens.size(); ++i) {
        // Words are decimal here because JSON has no hexadecimal numbers.
        out += "    [\n" + WordRows(screens[i], "      ", false, "") + "    ]";
        out += i + 1 < screens.size() ? ",\n" : "\n";
    }
    out += "  ]\n}\n";
    return out;
}

}  // namespace

std::optional<CodeFormat> CodeFormatForPath(const std::string& path, bool arduino) {
    const std::string p = Lower(path);
    auto ends = [&p](const std::string& ext) {
        // The strict size test rejects a path that is nothing but the extension, such as ".h".
        return p.size() > ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0;
    };
    // The arduino flag only matters for ".h"; the other extensions ignore it.
    if (ends(".h")) return arduino ? CodeFormat::ArduinoHeader : CodeFormat::CHeader;
    if (ends(".c")) return CodeFormat::CSource;
    if (ends(".py")) return CodeFormat::Python;
    if (ends(".json")) return CodeFormat::Json;
    return std::nullopt;
}

std::string CodeName(const std::string& path) {
    std::string base =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // Only the last extension is cut, and a leading dot does not count as one: "a.b.h" gives
    // "a.b", while ".h" stays whole.
    if (const size_t dot = base.find_last_of('.'); dot != std::string::npos && dot > 0)
        base.resize(dot);
    // Runs of other characters become one '_', none at either end.
    std::string name;
    // For example, "My Demo-2" becomes "my_demo_2". Bytes from 0x80 up count as separators,
    // whatever the locale says about them.
    for (char c : base) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalnum(u))
            name += char(std::tolower(u));
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    // An identifier cannot be empty or start with a digit, so "2nd" becomes "screens2nd" and a
    // name with no usable characters becomes "screens".
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "screens" + name;
    return name;
}

// The name is inserted as it is into identifiers and strings, so callers should pass a result of
// CodeName.
std::string ExportCode(std::span<const AniScreen> screens, CodeFormat format,
                       const std::string& name, int frameMs) {
    switch (format) {
        case CodeFormat::CHeader:
        case CodeFormat::ArduinoHeader:
        case CodeFormat::CSource:
            return CText(screens, format, name, frameMs);
        case CodeFormat::Python:
            return PythonText(screens, name, frameMs);
        case CodeFormat::Json:
            return JsonText(screens, name, frameMs);
    }
    // Reached only for a value outside the enumerators, which yields empty text.
    return {};
}

bool WriteCodeFile(const std::string& path, std::span<const AniScreen> screens, CodeFormat format,
                   int frameMs) {
    // The result is that of the atomic write; the table's name follows the file name, so saving
    // under another name also renames the identifiers.
    return WriteFileAtomically(path, ExportCode(screens, format, CodeName(path), frameMs));
}

}  // namespace glint
