// SPDX-License-Identifier: MIT
// User starts with recording, replay and the macro files.
#include "macro_player.h"

#include <algorithm>

#include "editor_files.h"

namespace glint {
namespace {

void HandleShiftBar(EditorContext& ctx, ShiftBarMessage message, MacroCode back,
                    MacroCode forward) {
    if (message == ShiftBarMessage::LineBack) HandleOperation(ctx, back);
    if (message == ShiftBarMessage::LineForward) HandleOperation(ctx, forward);
    ctx.state.modified = true;
}

}  // namespace

bool HandleOperation(EditorContext& ctx, MacroCode code) {
    const MacroOperation& op = MacroOperationOf(code);
    const bool done = op.run(ctx, Started::ByUser);
    if (IsRecording(ctx.macro) && (done || op.recordWhenRefused))
        RecordMacroCode(ctx.macro, static_cast<int>(code));
    return done;
}

void HandleVerticalShiftBar(EditorContext& ctx, ShiftBarMessage message) {
    HandleShiftBar(ctx, message, MacroCode::ShiftUp, MacroCode::ShiftDown);
}

void HandleHorizontalShiftBar(EditorContext& ctx, ShiftBarMessage message) {
    HandleShiftBar(ctx, message, MacroCode::ShiftLeft, MacroCode::ShiftRight);
}

void HandleNavigate(EditorContext& ctx, NavAction action, int thumbPos) {
    const int p = Navigate(ctx.state, ctx.host, action, thumbPos);
    if (p != 0 && IsRecording(ctx.macro)) RecordMacroPosition(ctx.macro, p);
}

void PlayMacro(EditorContext& ctx) {
    MacroState& m = ctx.macro;
    // No replay inside a replay, nor of the half-built text of insert mode.
    if (m.playing != 0 || InInsertMode(m)) return;
    m.playing = 1;
    // A replay may open dialogs (capture text, warnings, file choice): a
    // running preview stands still behind them, so no screen moves while the
    // user answers or between the replayed operations, and goes on afterwards.
    const bool previewHeld = ctx.state.previewRunning;
    if (previewHeld) ctx.host.StopPreviewTimer();
    const std::string text = m.text;  // the entries point into this copy
    int done = 0;
    for (const MacroEntry& e : TokenizeMacro(text)) {
        if (e.kind == MacroEntry::Kind::Code) {
            FindMacroOperation(e.value)->run(ctx, Started::ByReplay);
        } else if (e.kind == MacroEntry::Kind::Position) {
            // Screens may have gone since recording, and hand-made files may
            // name anything: never make a screen current that is not there.
            GoToScreen(ctx.state, ctx.host, std::clamp(e.value, 1, ActiveBuffer(ctx.state).count));
        }
        if (++done == m.breakCount) break;
    }
    m.playing = 0;
    // Unless an operation stopped the preview itself (a capture warning).
    if (previewHeld && ctx.state.previewRunning) ctx.host.StartPreviewTimer();
}

bool SaveMacroFile(EditorContext& ctx) {
    std::string path;
    if (!ctx.host.AskSaveFileName(kMacroFilter, kMacroExtension, kMacroInitialName, path))
        return false;
    return SaveMacroTo(ctx, path);
}

bool LoadMacroFile(EditorContext& ctx) {
    std::string path;
    if (!ctx.host.AskOpenFileName(kMacroFilter, kMacroExtension, path)) return false;
    return LoadMacroFrom(ctx, path);
}

bool ExportMacroList(EditorContext& ctx) {
    std::string path;
    if (!ctx.host.AskSaveFileName(kExportFilter, kExportExtension, kExportInitialName, path))
        return false;
    return ExportMacroTo(ctx, path);
}

bool SaveMacroTo(EditorContext& ctx, const std::string& path) {
    if (InInsertMode(ctx.macro)) return false;  // the text holds only the entry being collected
    return WriteEditorFile(ctx.host, path, ctx.macro.text);
}

bool LoadMacroFrom(EditorContext& ctx, const std::string& path) {
    if (InInsertMode(ctx.macro)) return false;
    FileRead read = ReadFileStart(path, kMacroFileMaxBytes);
    if (!read.ok) {
        ShowFileError(ctx.host, path, read.error, FileAction::Read);
        return false;
    }
    if (read.size > kMacroFileMaxBytes) {
        ctx.host.ShowWarning(FileTooLargeText(path), kEditorErrorCaption);
        return false;
    }
    SetMacroText(ctx.macro, std::move(read.bytes));
    return true;
}

bool ExportMacroTo(EditorContext& ctx, const std::string& path) {
    return WriteEditorFile(ctx.host, path, MacroExportText(ctx.macro));
}

}  // namespace glint
