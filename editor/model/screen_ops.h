// SPDX-License-Identifier: MIT
// The screen operations: generated scrolls, reversing, copying to all, the two
// clipboards, inverting, inserting and deleting screens, AND/OR composition of
// select1 and select2 into select3, the dot shifts of the current screen, and
// RESET. One function each, called alike by the front end's handlers and by the
// macro player (macro_player.h); `by` says who started it, because several
// operations do not read the form when replayed. Every operation that changes
// the screens marks the document modified, whoever started it.
//
// Every function returns false when it refused to run (a limit was hit and the
// message shown, or a replayed AppendScreen at 800 screens); a refused
// operation changes nothing. Recording is the handler's business (see
// HandleOperation in macro_player.h, which knows which refusals still record).
#pragma once

#include <functional>

#include "screen_buffers.h"

namespace glint {

// The common frame of generated sequences: refuses with the limit message
// when cur + frames > 800; else screens cur + 1..cur + frames become
// frame(source, 1..frames) of a copy of the current screen, the count grows
// to cover them and the grid is repainted. Marks the document modified.
bool GenerateFrames(EditorState& s, EditorHost& host, int frames,
                    const std::function<AniScreen(const AniScreen&, int)>& frame);

// Generated sequences after the current screen (overwrite, never insert).
bool ScrollUp(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool ScrollDown(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool ScrollLeft(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool ScrollRight(EditorState& s, EditorHost& host, Started by = Started::ByUser);

// Order and copies.
bool ReverseOrder(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool CopyToAll(EditorState& s, EditorHost& host, Started by = Started::ByUser);

// Clipboards.
bool CopyScreen(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool CopyToEnd(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool CutScreen(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool CutToEnd(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool PasteScreen(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool PasteAll(EditorState& s, EditorHost& host, Started by = Started::ByUser);

// Inverting.
bool InvertScreen(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool InvertToEnd(EditorState& s, EditorHost& host, Started by = Started::ByUser);

// Inserting and deleting.
bool InsertScreen(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool AppendScreen(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool DeleteScreen(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool DropLastScreen(EditorState& s, EditorHost& host, Started by = Started::ByUser);

// select3 = select1 AND/OR select2, at their remembered current screens.
bool AndCompose(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool AndComposeToEnd(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool OrCompose(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool OrComposeToEnd(EditorState& s, EditorHost& host, Started by = Started::ByUser);

// Dot shifts of the current screen; nothing wraps around.
bool ShiftUp(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool ShiftDown(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool ShiftLeft(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool ShiftRight(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool ShiftLeft16(EditorState& s, EditorHost& host, Started by = Started::ByUser);
bool ShiftRight16(EditorState& s, EditorHost& host, Started by = Started::ByUser);

// RESET (button 1054): asks "ＲＥＳＥＴしますか？" first; on Yes every buffer,
// both clipboards and the navigation start afresh. Not recorded; the document
// counts as modified (its screens are gone). False when the user said No.
bool ResetEditor(EditorState& s, EditorHost& host);

}  // namespace glint
