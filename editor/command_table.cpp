// SPDX-License-Identifier: MIT
#include "command_table.h"

#include "command_ids.h"

namespace glint {

const std::vector<CommandText>& Commands() {
    static const std::vector<CommandText> commands = {
        {kCmdFileNew, "新規作成(&N)\tCtrl+N", "新規にﾌｧｲﾙを作成", "新規ﾌｧｲﾙ", "Ctrl+N"},
        {kCmdFileOpen, "開く(&O)...\tCtrl+O", "既存のﾌｧｲﾙを開く", "開く", "Ctrl+O"},
        {kCmdFileSave, "上書き保存(&S)\tCtrl+S", "開いているﾌｧｲﾙを上書きして保存", "上書き保存",
         "Ctrl+S"},
        {kCmdFileSaveAs, "名前を付けて保存(&A)...", "開いているﾌｧｲﾙに名前を付けて保存",
         "名前を付けて保存", ""},
        {kCmdAppExit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示", "終了", ""},
        {kCmdEditCut, "切り取り(&T)\tCtrl+X",
         "表示スクリーンを切り取って保存　+SHIFT表示スクリーン→最終スクリーンを切り取って保存",
         "切り取り", "Ctrl+X; Shift+Del"},
        {kCmdEditCopy, "ｺﾋﾟｰ(&C)\tCtrl+C",
         "表示スクリーンをｺﾋﾟｰして保存　+SHIFT表示スクリーン→最終スクリーンをｺﾋﾟｰして保存", "ｺﾋﾟ-",
         "Ctrl+C; Ctrl+Ins"},
        {kCmdEditPaste, "貼り付け(&P)\tCtrl+V",
         "保存の内容を貼り付け　+SHIFT保存の全内容を貼り付け", "貼り付け", "Ctrl+V; Shift+Ins"},
        {kCmdViewToolbar, "ﾂｰﾙ ﾊﾞｰ(&T)", "ﾂｰﾙ ﾊﾞｰの表示/非表示", "ﾂｰﾙ ﾊﾞｰの表示切り替え", ""},
        {kCmdViewStatusBar, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示", "ｽﾃｰﾀｽ ﾊﾞｰの表示切り替え",
         ""},
        {kCmdAndCompose, "AND",
         "表示スクリーン select1 AND select2 = select3　+SHIFT表示スクリーン→最終スクリーン "
         "select1 AND "
         "select2 = select3",
         "合成", ""},
        {kCmdOrCompose, "OR",
         "表示スクリーン select1 OR select2 = select3　+SHIFT表示スクリーン→最終スクリーン select1 "
         "OR select2 "
         "= select3",
         "合成", ""},
        {kCmdImportBitmap, "Bitmap取込", "", "", ""},
        {kCmdExportBitmap, "Bitmap保存", "", "", ""},
        {kCmdAppAbout, GLINT_ABOUT_CAPTION " (&A)...", "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝ、著作権を表示",
         "ﾊﾞｰｼﾞｮﾝ情報", ""},
        {kCmdInvertScreen, nullptr, "表示スクリーン反転　+SHIFT表示スクリーン→最終スクリーン反転",
         "反転", ""},
        {kCmdInsertScreen, nullptr, "表示スクリーンスペース挿入　+SHIFT最終スクリーンスペース追加",
         "スペース挿入", ""},
        {kCmdDeleteScreen, nullptr, "表示スクリーンスペース削除　+SHIFT最終スクリーンペース削除",
         "スペース削除", ""},
        {kCmdCaptureFont32, nullptr, "", "", ""},
        {kCmdCaptureFont16, nullptr, "取込文字のﾌｫﾝﾄ", "ﾌｫﾝﾄ", ""},
        {kCmdEditUndo, "元に戻す(&U)\tCtrl+Z", "直前の変更を元に戻す", "元に戻す",
         "Ctrl+Z; Alt+Backspace"},
        {kCmdEditRedo, "やり直し(&R)\tCtrl+Y", "元に戻した変更をやり直す", "やり直し",
         "Ctrl+Y; Ctrl+Shift+Z"},
        {kCmdExportGif, "GIF保存", "全スクリーンをアニメーションGIFに保存", "GIF保存", ""},
        {kCmdExportPng, "PNG保存", "スクリーンをPNG画像に保存", "PNG保存", ""},
        {kCmdImportGif, "GIF取込", "アニメーションGIFを表示スクリーンの後に取り込む", "GIF取込",
         ""},
        {kCmdExportCode, "ｺｰﾄﾞ保存",
         "全スクリーンをC/Arduinoのﾍｯﾀﾞｰ、Python、JSONのｺｰﾄﾞに保存", "ｺｰﾄﾞ保存", ""},
        // Keys without a handler: pane switching does nothing here.
        {kCmdNextPane, nullptr, "", "", "F6", false},
        {kCmdPrevPane, nullptr, "", "", "Shift+F6", false},
    };
    return commands;
}

const CommandText* FindCommand(int id) {
    for (const CommandText& c : Commands())
        if (c.id == id) return &c;
    return nullptr;
}

const std::vector<MenuPopup>& MenuBar() {
    static const std::vector<MenuPopup> menu = {
        {"ﾌｧｲﾙ(&F)",
         {kCmdFileNew, kCmdFileOpen, kCmdFileSave, kCmdFileSaveAs, kMenuSeparator, kMenuRecentFiles,
          kMenuSeparator, kCmdAppExit}},
        {"編集(&E)",
         {kCmdEditUndo, kCmdEditRedo, kMenuSeparator, kCmdEditCut, kCmdEditCopy, kCmdEditPaste}},
        {"表示(&V)", {kCmdViewToolbar, kCmdViewStatusBar}},
        {"変換(&C)", {kMenuCompose}},
        {"ﾂｰﾙ(&T)",
         {kCmdImportBitmap, kCmdExportBitmap, kMenuSeparator, kCmdImportGif, kCmdExportGif,
          kCmdExportPng, kCmdExportCode}},
        {"ﾍﾙﾌﾟ(&H)", {kCmdAppAbout}},
    };
    return menu;
}

const std::vector<int>& ToolbarButtons() {
    static const std::vector<int> buttons = {
        kCmdFileNew,      kCmdFileOpen,     kCmdFileSave,      0,
        kCmdEditCut,      kCmdEditCopy,     kCmdEditPaste,     0,
        kCmdEditUndo,     kCmdEditRedo,     0,
        kCmdInvertScreen, kCmdInsertScreen, kCmdDeleteScreen,  0,
        kCmdAndCompose,   kCmdOrCompose,    kCmdCaptureFont32, kCmdCaptureFont16,
        kCmdAppAbout,
    };
    return buttons;
}

}  // namespace glint
