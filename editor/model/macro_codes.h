// SPDX-License-Identifier: MIT
// The one table of the 42 macro codes: for each its list text and the
// operation it runs. The front end's buttons, menu and toolbar commands and the
// macro player all go through it, so a code means the same operation wherever
// it is started. Saved macro files store these numbers.
#pragma once

#include "capture.h"
#include "macro_text.h"
#include "screen_buffers.h"

namespace glint {

// What every operation may touch: the view's state, its host, the capture
// fonts and texts, and the macro. The front end builds one around its members.
struct EditorContext {
    EditorState& state;
    EditorHost& host;
    CaptureState& capture;
    MacroState& macro;
};

enum class MacroCode : int {
    ScrollUp = 1,
    ScrollDown = 2,
    ReverseOrder = 3,
    ScrollLeft = 4,
    ScrollRight = 5,
    CopyToAll = 6,
    GoLast = 7,
    GoFirst = 8,
    SelectBuffer1 = 9,
    SelectBuffer2 = 10,
    SelectBuffer3 = 11,
    Capture16 = 12,
    CopyScreen = 13,
    CopyToEnd = 14,  // copy + SHIFT
    CutScreen = 15,
    CutToEnd = 16,  // cut + SHIFT
    PasteScreen = 17,
    PasteAll = 18,  // paste + SHIFT
    InvertScreen = 19,
    InvertToEnd = 20,  // + SHIFT
    InsertScreen = 21,
    AppendScreen = 22,  // + SHIFT
    DeleteScreen = 23,
    DropLastScreen = 24,  // + SHIFT
    AndCompose = 25,
    AndComposeToEnd = 26,  // + SHIFT
    OrCompose = 27,
    OrComposeToEnd = 28,  // + SHIFT
    CurtainOpen = 29,     // Option1
    CurtainClose = 30,    // Option2
    SplitClose = 31,      // Option4
    ImportBitmap = 32,
    ShiftUp = 33,
    ShiftDown = 34,
    ShiftLeft16 = 35,
    ShiftRight16 = 36,
    ShiftLeft = 37,
    ShiftRight = 38,
    Capture32 = 39,
    RotateUpper16 = 40,  // Option5
    RotateLower16 = 41,  // Option6
    SplitOpen = 42,      // Option3
};

struct MacroOperation {
    MacroCode code;
    const char* listText;  // UTF-8; also what the export writes
    // Runs the operation; false when it refused. Replay asks for what the
    // user's form would have given (the capture text, the bitmap file).
    bool (*run)(EditorContext& ctx, Started by);
    // A refusal started by the user is still recorded (the scrolls, the
    // effects, a cancelled bitmap import); false for paste all, insert, append
    // and the to-end compositions.
    bool recordWhenRefused;
};

// The entry of a code 1..42; nullptr for any other number.
const MacroOperation* FindMacroOperation(int code);
const MacroOperation& MacroOperationOf(MacroCode code);

// The list text of a code 1..42 (UTF-8), nullptr for any other number.
const char* MacroListText(int code);

}  // namespace glint
