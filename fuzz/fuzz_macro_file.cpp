// SPDX-License-Identifier: MIT
// Macro files as loaded from disk: the tokenizer, the list rebuilt from the
// text, optimisation, deleting a row, the export, and a bounded replay of the
// entries on a fresh editor whose every dialog is cancelled.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_editor_host.h"
#include "macro_player.h"

namespace {

constexpr int kReplayedEntries = 64;  // keeps one input cheap: CopyToAll may touch 800 screens

std::vector<int> CodesOf(const std::string& text) {
    std::vector<int> codes;
    for (const auto& e : glint::TokenizeMacro(text))
        if (e.kind == glint::MacroEntry::Kind::Code) codes.push_back(e.value);
    return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glint;
    if (size > kMacroFileMaxBytes) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    MacroState m;
    SetMacroText(m, bytes);
    if (m.text != bytes || m.rows.size() != m.rowEntries.size() ||
        m.stepCount != static_cast<int>(m.rows.size()))
        __builtin_trap();
    const auto entries = TokenizeMacro(m.text);
    for (size_t row = 0; row < m.rows.size(); ++row)
        if (m.rowEntries[row] >= entries.size() || MacroRowText(entries[m.rowEntries[row]]).empty())
            __builtin_trap();

    // The export has one CR LF line per row.
    const std::string exported = MacroExportText(m);
    size_t lines = 0;
    for (size_t at = exported.find("\r\n"); at != std::string::npos;
         at = exported.find("\r\n", at + 2))
        ++lines;
    if (lines != m.rows.size()) __builtin_trap();

    // Replay part of it on a fresh editor.
    // Every input replays on the same fresh state; copying it reuses the
    // storage, where building one per input costs more than the replay.
    static const EditorState fresh;
    static EditorState state;
    state = fresh;
    fuzz::QuietEditorHost host;
    CaptureState capture;
    MacroState replayed = m;
    replayed.breakCount = kReplayedEntries;
    EditorContext ctx{state, host, capture, replayed};
    PlayMacro(ctx);
    if (replayed.playing != 0 || replayed.text != bytes) __builtin_trap();
    fuzz::CheckEditorInvariants(state);

    // Optimisation keeps every code entry and leaves no two positions in a row.
    const std::vector<int> codes = CodesOf(m.text);
    OptimizeMacro(m);
    if (CodesOf(m.text) != codes) __builtin_trap();
    const auto optimised = TokenizeMacro(m.text);
    for (size_t i = 1; i < optimised.size(); ++i)
        if (optimised[i].kind == MacroEntry::Kind::Position &&
            optimised[i - 1].kind == MacroEntry::Kind::Position)
            __builtin_trap();

    // Deleting a row removes exactly that row.
    if (!m.rows.empty()) {
        const size_t rows = m.rows.size();
        m.selectedRow = static_cast<int>(bytes.size() % rows);
        std::vector<std::string> expected = m.rows;
        expected.erase(expected.begin() + m.selectedRow);
        MacroDelete(m);
        if (m.rows != expected) __builtin_trap();
    }
    return 0;
}
