// SPDX-License-Identifier: MIT
// What the front end calls for each control: the user's start of an operation
// (run it, then record it when recording is on), the two small shift scroll
// bars, the navigation scroll bar's recording, replay (PlayMacro), and the
// macro file commands. After each call the front end shows the state again
// (screens, fields, and the macro list, step and break counts from ctx.macro).
//
// Wiring, control or command -> call (S: with SHIFT held):
//   1021..1025, 1014      HandleOperation: ScrollUp, ScrollDown, ReverseOrder,
//                         ScrollLeft, ScrollRight, CopyToAll
//   1016, 1017            HandleOperation: ShiftLeft16, ShiftRight16
//   1032, 1031            HandleVerticalShiftBar, HandleHorizontalShiftBar
//   1044..1049            HandleOperation: CurtainOpen, CurtainClose, SplitOpen,
//                         SplitClose, RotateUpper16, RotateLower16
//   1069, 1070            text of 1006 / 1012 into ctx.capture.text16 / text32,
//                         then HandleOperation: Capture16, Capture32
//   1127, 1126            HandleOperation: GoFirst, GoLast
//   1018, 1090, 1091      HandleOperation: SelectBuffer1..3
//   1002                  HandleNavigate
//   1054                  ResetEditor (not recorded)
//   57634 / S             HandleOperation: CopyScreen / CopyToEnd
//   57635 / S             CutScreen / CutToEnd
//   57637 / S             PasteScreen / PasteAll
//   32772 / S             InvertScreen / InvertToEnd
//   32784 / S             InsertScreen / AppendScreen
//   32786 / S             DeleteScreen / DropLastScreen
//   32795 / S, 32796 / S  AndCompose / AndComposeToEnd, OrCompose / OrComposeToEnd
//   32783                 HandleOperation: ImportBitmap (either SHIFT state)
//   32792                 ExportBitmap (bitmap_io.h; not recorded)
//   32798, 32799          ChooseCaptureFont16, ChooseCaptureFont32 (capture.h)
//   1033                  ctx.macro.record = checked
//   1034, 1035            PlayMacro, MacroClear
//   1039, 1040, 1043      SaveMacroFile, LoadMacroFile, ExportMacroList
//   1041, 1042, 1037      MacroInsert, MacroDelete, OptimizeMacro (macro_text.h)
//   1050                  ctx.macro.breakFlag = checked, then MacroBreak
//   1038                  selection <-> ctx.macro.selectedRow; rows from ctx.macro.rows
//   1051, 1052            ctx.macro.stepCount, ctx.macro.breakCount
// While InInsertMode(ctx.macro) the nine macro buttons it names are disabled.
#pragma once

#include "macro_codes.h"
#include "screen_buffers.h"

namespace glint {

inline constexpr char kMacroFilter[] = "ﾏｸﾛ ﾌｧｲﾙ (*.mcr)";
inline constexpr char kMacroExtension[] = "mcr";
inline constexpr char kMacroInitialName[] = "*.mcr";
inline constexpr char kExportFilter[] = "ﾃｷｽﾄ ﾌｧｲﾙ (*.txt)";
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
// buffer go to the nearest end. Does nothing while a replay is running. A
// running preview's timer is stopped for the replay and started again after.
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
