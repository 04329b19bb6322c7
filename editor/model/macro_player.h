// What the front end calls for each control: the user's start of an operation
// (run it, then record it when recording is on), the two small shift scroll
// bars, the navigation scroll bar's recording, replay (PlayMacro), and the
// macro file commands. After each call the front end shows the state again
// (screens, fields, and the macro list, step and break counts from ctx.macro).
#pragma once

#include "macro_codes.h"
#include "screen_buffers.h"

namespace glint {

inline constexpr char kMacroFilter[] = "ﾏｸﾛ ﾌｧｲﾙ (*.mcr) |*.mcr||";
inline constexpr char kMacroExtension[] = "mcr";
inline constexpr char kMacroInitialName[] = "*.mcr";
inline constexpr char kExportFilter[] = "ﾃｷｽﾄ ﾌｧｲﾙ (*.txt) |*.txt||";
inline constexpr char kExportExtension[] = "txt";
inline constexpr char kExportInitialName[] = "*.txt";

// A button, menu or toolbar command started by the user: runs the code's
// operation and records the code when recording is on (a refusal is recorded
// only where the table says so). Returns what the operation returned.
bool HandleOperation(EditorContext& ctx, MacroCode code);

// The small scroll bars 1032 (vertical) and 1031 (horizontal): a line arrow
// shifts the current screen one dot (and is recorded); every message, the
// end of a scroll included, marks the document modified.
enum class ShiftBarMessage { LineBack, LineForward, Other };  // back = up / left
void HandleVerticalShiftBar(EditorContext& ctx, ShiftBarMessage message);
void HandleHorizontalShiftBar(EditorContext& ctx, ShiftBarMessage message);

// The navigation scroll bar 1002: Navigate, then its position entry when
// recording is on.
void HandleNavigate(EditorContext& ctx, NavAction action, int thumbPos = 0);

// "MacroStart": runs the entries from the first, stopping after the break
// count when it is set. Position entries outside 1..count of the active
// buffer go to the nearest end. Does nothing while a replay is running.
void PlayMacro(EditorContext& ctx);

// "MacroSave", "MacroLoad" (files over 8192 bytes refused), "MacroExport".
// False when cancelled or a file error was shown. Saving and loading, like
// replay, do nothing in insert mode (their buttons are disabled then).
bool SaveMacroFile(EditorContext& ctx);
bool LoadMacroFile(EditorContext& ctx);
bool ExportMacroList(EditorContext& ctx);

// The same without the file dialog, for a known path.
bool SaveMacroTo(EditorContext& ctx, const std::string& path);
bool LoadMacroFrom(EditorContext& ctx, const std::string& path);
bool ExportMacroTo(EditorContext& ctx, const std::string& path);

}  // namespace glint
