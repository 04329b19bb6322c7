// SPDX-License-Identifier: MIT
// The macro text and its list: recording, insert mode, delete, clear, break,
// optimisation and the list rows, all on plain state (no operations run here;
// replay is in macro_player.h).
//
// A macro text is a run of entries each ended by ",": a code "1".."42" or a
// position entry "[n]". Loaded files may hold anything; entries that are not
// recognised keep their place in the text but get no list row. Every list row
// remembers the entry it shows, so deleting, inserting before and breaking at
// a row act on that row's own entry even when unrecognised entries precede it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glint {

inline constexpr int kMacroCodeFirst = 1;
inline constexpr int kMacroCodeLast = 42;
// Macro files larger than this are refused when loading.
inline constexpr uint64_t kMacroFileMaxBytes = 8192;

struct MacroEntry {
    enum class Kind { Code, Position, Other };
    Kind kind = Kind::Other;
    int value = 0;          // the code, or the screen number of a position entry
    std::string_view text;  // the entry without its comma
    size_t end = 0;         // offset just past the entry's comma in the walked text
};

// Walks a macro text: while the rest holds a comma past its first character,
// the text before it is an entry. Text after the last comma, and everything
// from an empty entry on, is not walked.
std::vector<MacroEntry> TokenizeMacro(std::string_view text);

// Decimal text-to-integer as the C library reads it: blanks skipped, optional
// sign, digits up to the first non-digit, 0 when none; saturates at the int range.
int DecimalPrefix(std::string_view text);

// The list row of an entry (UTF-8); empty for an entry that gets no row.
std::string MacroRowText(const MacroEntry& entry);

struct MacroState {
    std::string text;         // the macro text (cp932 bytes, normally ASCII)
    std::string savedText;    // the whole macro while insert mode collects one entry
    int insertPosition = -1;  // row before which the next recorded entry goes; -1 appends
    int playing = 0;          // non-zero while replaying: nothing is recorded
    bool record = false;      // "MacroRecord"
    int stepCount = 0;        // list rows
    int breakCount = 0;       // replay stops after this many entries; 0 = all
    bool breakFlag = false;   // "MacroBreak"

    // List box mirror: row texts (UTF-8), the entry index each row shows, and
    // the selected row (-1 none). The front end keeps `selectedRow` in step with
    // the list box and reads all three back after every call.
    std::vector<std::string> rows;
    std::vector<size_t> rowEntries;
    int selectedRow = -1;
};

// Recording is on: the record flag set and no replay running.
bool IsRecording(const MacroState& m);

// True between "MacroIns" and the next recorded entry: the front end then
// disables "MacroStart", "MacroSave", "MacroRecord", "MacroLoad", "MacroIns",
// "MacroDel", "MacroClear", "MacroExport" and "optimization".
bool InInsertMode(const MacroState& m);

// Appends (or, in insert mode, inserts before the chosen row) one entry, e.g.
// "13" or "[5]" (without the comma). The caller checks IsRecording first.
void RecordMacroEntry(MacroState& m, std::string_view entry);
void RecordMacroCode(MacroState& m, int code);
void RecordMacroPosition(MacroState& m, int screen);

// "MacroIns": with a row selected and the record flag set, the next recorded
// entry goes before the selected row; otherwise nothing changes.
void MacroInsert(MacroState& m);
// "MacroDel": removes the selected row's entry; nothing without a selection.
void MacroDelete(MacroState& m);
// "MacroClear": empties text and list; break count and insert position stay.
void MacroClear(MacroState& m);
// "MacroBreak" after its check box changed into m.breakFlag.
void MacroBreak(MacroState& m);
// "optimization": each run of consecutive position entries shrinks to its last.
void OptimizeMacro(MacroState& m);
// Refills the rows from the text; clears the selection.
void RebuildMacroList(MacroState& m);

// Replaces the macro text by loaded file bytes and rebuilds the list.
void SetMacroText(MacroState& m, std::string bytes);

// The export text: every row, cp932, each ended by CR LF.
std::string MacroExportText(const MacroState& m);

}  // namespace glint
