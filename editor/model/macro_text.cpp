// SPDX-License-Identifier: MIT
// The macro text, its entries and the list rows that mirror them.
#include "macro_text.h"

#include <climits>

#include "cp932.h"
#include "macro_codes.h"

namespace glint {
namespace {

constexpr char kEntryEnd = ',';
constexpr char kPositionOpen = '[';
constexpr char kPositionClose = ']';
constexpr char kLineEnd[] = "\r\n";

// "1".."42" exactly: no sign, no blank, no leading zero.
int RecognisedCode(std::string_view entry) {
    if (entry.empty() || entry.size() > 2 || entry[0] == '0') return 0;
    int value = 0;
    for (char c : entry) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value >= kMacroCodeFirst && value <= kMacroCodeLast ? value : 0;
}

// Offset where entry `index` starts in the walked text.
size_t EntryStart(const std::vector<MacroEntry>& entries, size_t index) {
    return index == 0 ? 0 : entries[index - 1].end;
}

// The text the list shows: in insert mode the macro text holds only the entry
// being collected, and the list still shows the whole macro.
const std::string& ListedText(const MacroState& m) {
    return InInsertMode(m) ? m.savedText : m.text;
}

void FillRows(MacroState& m) {
    m.rows.clear();
    m.rowEntries.clear();
    const auto entries = TokenizeMacro(ListedText(m));
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string row = MacroRowText(entries[i]);
        if (row.empty()) continue;
        m.rows.push_back(std::move(row));
        m.rowEntries.push_back(i);
    }
    m.stepCount = static_cast<int>(m.rows.size());
}

bool ValidRow(const MacroState& m, int row) {
    return row >= 0 && static_cast<size_t>(row) < m.rows.size();
}

}  // namespace

std::vector<MacroEntry> TokenizeMacro(std::string_view text) {
    std::vector<MacroEntry> entries;
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(kEntryEnd, at);
        if (comma == std::string_view::npos || comma == at) break;
        MacroEntry e;
        e.text = text.substr(at, comma - at);
        e.end = comma + 1;
        if (e.text[0] == kPositionOpen) {
            e.kind = MacroEntry::Kind::Position;
            std::string_view inside = e.text.substr(1);
            inside = inside.substr(0, inside.find(kPositionClose));
            e.value = DecimalPrefix(inside);
        } else if (int code = RecognisedCode(e.text)) {
            e.kind = MacroEntry::Kind::Code;
            e.value = code;
        }
        entries.push_back(e);
        at = e.end;
    }
    return entries;
}

int DecimalPrefix(std::string_view text) {
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && blank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;  // saturated below
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string MacroRowText(const MacroEntry& entry) {
    switch (entry.kind) {
        case MacroEntry::Kind::Code:
            return MacroListText(entry.value);
        case MacroEntry::Kind::Position:
            return std::to_string(entry.value);
        case MacroEntry::Kind::Other:
            break;
    }
    return {};
}

bool IsRecording(const MacroState& m) { return m.record && m.playing == 0; }

bool InInsertMode(const MacroState& m) { return m.insertPosition != -1; }

void RecordMacroEntry(MacroState& m, std::string_view entry) {
    m.text.append(entry);
    m.text.push_back(kEntryEnd);
    if (!InInsertMode(m)) {
        FillRows(m);
        m.selectedRow = static_cast<int>(m.rows.size()) - 1;
        return;
    }
    // Merge the collected entry in front of the chosen row's entry; a row that
    // no longer exists (it cannot, while the list is locked) appends.
    const auto entries = TokenizeMacro(m.savedText);
    size_t at = m.savedText.size();
    const int row = m.insertPosition;
    if (ValidRow(m, row) && m.rowEntries[row] < entries.size())
        at = EntryStart(entries, m.rowEntries[row]);
    std::string merged = m.savedText.substr(0, at) + m.text + m.savedText.substr(at);
    m.text = std::move(merged);
    m.savedText.clear();
    m.insertPosition = -1;
    FillRows(m);
    // The row that was selected keeps its selection, one further down.
    m.selectedRow = ValidRow(m, row + 1) ? row + 1 : -1;
}

void RecordMacroCode(MacroState& m, int code) { RecordMacroEntry(m, std::to_string(code)); }

void RecordMacroPosition(MacroState& m, int screen) {
    // Built in steps: gcc 12 warns falsely (-Wrestrict) on the one-expression form in Release.
    std::string entry(1, kPositionOpen);
    entry += std::to_string(screen);
    entry += kPositionClose;
    RecordMacroEntry(m, entry);
}

void MacroInsert(MacroState& m) {
    if (InInsertMode(m) || !ValidRow(m, m.selectedRow) || !m.record) return;
    m.insertPosition = m.selectedRow;
    m.savedText = m.text;
    m.text.clear();
}

void MacroDelete(MacroState& m) {
    if (InInsertMode(m) || !ValidRow(m, m.selectedRow)) return;
    const auto entries = TokenizeMacro(m.text);
    const size_t index = m.rowEntries[m.selectedRow];
    if (index < entries.size()) {
        const size_t start = EntryStart(entries, index);
        m.text.erase(start, entries[index].end - start);
    }
    RebuildMacroList(m);
}

void MacroClear(MacroState& m) {
    if (InInsertMode(m)) return;
    m.text.clear();
    RebuildMacroList(m);
}

void MacroBreak(MacroState& m) {
    if (m.breakFlag) {
        // Replay counts every entry, listed or not: break after the row's own entry.
        m.breakCount =
            ValidRow(m, m.selectedRow) ? static_cast<int>(m.rowEntries[m.selectedRow]) + 1 : 0;
    } else {
        m.breakCount = 0;
        RebuildMacroList(m);
    }
}

void OptimizeMacro(MacroState& m) {
    if (InInsertMode(m)) return;
    const auto entries = TokenizeMacro(m.text);
    std::string out;
    size_t lastPositionAt =
        std::string::npos;  // where the previous entry starts in out, if a position
    for (const MacroEntry& e : entries) {
        const bool position = e.kind == MacroEntry::Kind::Position;
        if (position && lastPositionAt != std::string::npos) out.resize(lastPositionAt);
        lastPositionAt = position ? out.size() : std::string::npos;
        out.append(e.text);
        out.push_back(kEntryEnd);
    }
    // What the walk did not reach stays, so nothing of a loaded file is lost.
    out.append(m.text, entries.empty() ? 0 : entries.back().end);
    m.text = std::move(out);
    RebuildMacroList(m);
}

void RebuildMacroList(MacroState& m) {
    FillRows(m);
    m.selectedRow = -1;
}

void SetMacroText(MacroState& m, std::string bytes) {
    m.text = std::move(bytes);
    RebuildMacroList(m);
}

std::string MacroExportText(const MacroState& m) {
    std::string out;
    for (const std::string& row : m.rows) {
        out += cp932::FromUtf8(row).value_or(row);
        out += kLineEnd;
    }
    return out;
}

}  // namespace glint
