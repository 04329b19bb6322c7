// SPDX-License-Identifier: MIT
// Command ids of the menu, toolbar and accelerators, and control ids of the
// form. Object names of actions and controls are these numbers in decimal.
#pragma once

namespace glint {

// Commands.
inline constexpr int kCmdFileNew = 57600;
inline constexpr int kCmdFileOpen = 57601;
inline constexpr int kCmdFileSave = 57603;
inline constexpr int kCmdFileSaveAs = 57604;
inline constexpr int kCmdFileMru1 = 57616;  // recent files: 57616..57620
inline constexpr int kCmdAppExit = 57665;
inline constexpr int kCmdEditCut = 57635;
inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditPaste = 57637;
inline constexpr int kCmdEditUndo = 57643;
inline constexpr int kCmdEditRedo = 57644;
inline constexpr int kCmdNextPane = 57680;
inline constexpr int kCmdPrevPane = 57681;
inline constexpr int kCmdViewToolbar = 59392;
inline constexpr int kCmdViewStatusBar = 59393;
inline constexpr int kCmdAndCompose = 32795;
inline constexpr int kCmdOrCompose = 32796;
inline constexpr int kCmdImportBitmap = 32783;
inline constexpr int kCmdExportBitmap = 32792;
inline constexpr int kCmdAppAbout = 57664;
inline constexpr int kCmdInvertScreen = 32772;
inline constexpr int kCmdInsertScreen = 32784;
inline constexpr int kCmdDeleteScreen = 32786;
inline constexpr int kCmdCaptureFont32 = 32799;
inline constexpr int kCmdCaptureFont16 = 32798;
inline constexpr int kCmdExportGif = 32800;
inline constexpr int kCmdExportPng = 32801;
inline constexpr int kCmdImportGif = 32802;
inline constexpr int kCmdExportCode = 32803;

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
