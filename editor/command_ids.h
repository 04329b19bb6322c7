// SPDX-License-Identifier: MIT
// The editor's commands, and the control ids of the form (a control's object
// name is its id in decimal).
#pragma once

namespace glint {

// The commands of the menu, toolbar and accelerators. Nothing stores them:
// actions are found and connected by these names, which are also their
// object names.
enum class EditorCommand {
    FileNew,
    FileOpen,
    FileSave,
    FileSaveAs,
    RecentFile1,  // the recent files, RecentFile1..RecentFile5, in order
    RecentFile2,
    RecentFile3,
    RecentFile4,
    RecentFile5,
    AppExit,
    EditCut,
    EditCopy,
    EditPaste,
    EditUndo,
    EditRedo,
    NextPane,
    PrevPane,
    ViewToolbar,
    ViewStatusBar,
    AndCompose,
    OrCompose,
    ImportBitmap,
    ExportBitmap,
    AppAbout,
    InvertScreen,
    InsertScreen,
    DeleteScreen,
    CaptureFont32,
    CaptureFont16,
    ExportGif,
    ExportPng,
    ImportGif,
    ExportCode,
};

inline constexpr int kRecentFileCount = 5;

// Controls of the form.
inline constexpr int kIdNavScroll = 1002;
inline constexpr int kIdCurrentScreen = 1003;
inline constexpr int kIdRemembered1 = 1004;
inline constexpr int kIdCount1 = 1005;
inline constexpr int kIdText16 = 1006;
inline constexpr int kIdRemembered2 = 1007;
inline constexpr int kIdCount2 = 1008;
inline constexpr int kIdRemembered3 = 1009;
inline constexpr int kIdCount3 = 1010;
inline constexpr int kIdGrid = 1011;
inline constexpr int kIdText32 = 1012;
inline constexpr int kIdButton6 = 1014;
inline constexpr int kIdShiftLeft16 = 1016;
inline constexpr int kIdShiftRight16 = 1017;
inline constexpr int kIdSelect1 = 1018;
inline constexpr int kIdButton1 = 1021;
inline constexpr int kIdButton2 = 1022;
inline constexpr int kIdButton3 = 1023;
inline constexpr int kIdButton4 = 1024;
inline constexpr int kIdButton5 = 1025;
inline constexpr int kIdShiftHorizontal = 1031;
inline constexpr int kIdShiftVertical = 1032;
inline constexpr int kIdMacroRecord = 1033;
inline constexpr int kIdMacroStart = 1034;
inline constexpr int kIdMacroClear = 1035;
inline constexpr int kIdOptimize = 1037;
inline constexpr int kIdMacroList = 1038;
inline constexpr int kIdMacroSave = 1039;
inline constexpr int kIdMacroLoad = 1040;
inline constexpr int kIdMacroIns = 1041;
inline constexpr int kIdMacroDel = 1042;
inline constexpr int kIdMacroExport = 1043;
inline constexpr int kIdOption1 = 1044;
inline constexpr int kIdOption2 = 1045;
inline constexpr int kIdOption3 = 1046;
inline constexpr int kIdOption4 = 1047;
inline constexpr int kIdOption5 = 1048;
inline constexpr int kIdOption6 = 1049;
inline constexpr int kIdMacroBreak = 1050;
inline constexpr int kIdStepCount = 1051;
inline constexpr int kIdBreakCount = 1052;
inline constexpr int kIdReset = 1054;
inline constexpr int kIdCapture32 = 1070;
inline constexpr int kIdCapture16 = 1069;
inline constexpr int kIdSelect2 = 1090;
inline constexpr int kIdSelect3 = 1091;
inline constexpr int kIdPreview = 1100;
inline constexpr int kIdGoLast = 1126;
inline constexpr int kIdGoFirst = 1127;

}  // namespace glint
