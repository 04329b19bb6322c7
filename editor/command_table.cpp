// SPDX-License-Identifier: MIT
#include "command_table.h"

#include "command_ids.h"

namespace glint {

const std::vector<CommandText>& Commands() {
    static const std::vector<CommandText> commands = {
        {EditorCommand::FileNew, "FileNew", "新規作成(&N)\tCtrl+N", "新規にﾌｧｲﾙを作成", "新規ﾌｧｲﾙ",
         "Ctrl+N"},
        {EditorCommand::FileOpen, "FileOpen", "開く(&O)...\tCtrl+O", "既存のﾌｧｲﾙを開く", "開く",
         "Ctrl+O"},
        {EditorCommand::FileSave, "FileSave", "上書き保存(&S)\tCtrl+S",
         "開いているﾌｧｲﾙを上書きして保存", "上書き保存", "Ctrl+S"},
        {EditorCommand::FileSaveAs, "FileSaveAs", "名前を付けて保存(&A)...",
         "開いているﾌｧｲﾙに名前を付けて保存", "名前を付けて保存", ""},
        {EditorCommand::AppExit, "AppExit", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)",
         "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示", "終了", ""},
        {EditorCommand::EditCut, "EditCut", "切り取り(&T)\tCtrl+X",
         "表示スクリーンを切り取って保存　+SHIFT表示スクリーン→最終スクリーンを切り取って保存",
         "切り取り", "Ctrl+X; Shift+Del"},
        {EditorCommand::EditCopy, "EditCopy", "ｺﾋﾟｰ(&C)\tCtrl+C",
         "表示スクリーンをｺﾋﾟｰして保存　+SHIFT表示スクリーン→最終スクリーンをｺﾋﾟｰして保存", "ｺﾋﾟ-",
         "Ctrl+C; Ctrl+Ins"},
        {EditorCommand::EditPaste, "EditPaste", "貼り付け(&P)\tCtrl+V",
         "保存の内容を貼り付け　+SHIFT保存の全内容を貼り付け", "貼り付け", "Ctrl+V; Shift+Ins"},
        {EditorCommand::ViewToolbar, "ViewToolbar", "ﾂｰﾙ ﾊﾞｰ(&T)", "ﾂｰﾙ ﾊﾞｰの表示/非表示",
         "ﾂｰﾙ ﾊﾞｰの表示切り替え", ""},
        {EditorCommand::ViewStatusBar, "ViewStatusBar", "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示",
         "ｽﾃｰﾀｽ ﾊﾞｰの表示切り替え", ""},
        {EditorCommand::AndCompose, "AndCompose", "AND",
         "表示スクリーン select1 AND select2 = select3　+SHIFT表示スクリーン→最終スクリーン "
         "select1 AND "
         "select2 = select3",
         "合成", ""},
        {EditorCommand::OrCompose, "OrCompose", "OR",
         "表示スクリーン select1 OR select2 = select3　+SHIFT表示スクリーン→最終スクリーン select1 "
         "OR select2 "
         "= select3",
         "合成", ""},
        {EditorCommand::ImportBitmap, "ImportBitmap", "Bitmap取込", "", "", ""},
        {EditorCommand::ExportBitmap, "ExportBitmap", "Bitmap保存", "", "", ""},
        {EditorCommand::AppAbout, "AppAbout", GLINT_ABOUT_CAPTION " (&A)...",
         "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝ、著作権を表示", "ﾊﾞｰｼﾞｮﾝ情報", ""},
        {EditorCommand::InvertScreen, "InvertScreen", nullptr,
         "表示スクリーン反転　+SHIFT表示スクリーン→最終スクリーン反転", "反転", ""},
        {EditorCommand::InsertScreen, "InsertScreen", nullptr,
         "表示スクリーンスペース挿入　+SHIFT最終スクリーンスペース追加", "スペース挿入", ""},
        {EditorCommand::DeleteScreen, "DeleteScreen", nullptr,
         "表示スクリーンスペース削除　+SHIFT最終スクリーンペース削除", "スペース削除", ""},
        {EditorCommand::CaptureFont32, "CaptureFont32", nullptr, "", "", ""},
        {EditorCommand::CaptureFont16, "CaptureFont16", nullptr, "取込文字のﾌｫﾝﾄ", "ﾌｫﾝﾄ", ""},
        {EditorCommand::EditUndo, "EditUndo", "元に戻す(&U)\tCtrl+Z", "直前の変更を元に戻す",
         "元に戻す", "Ctrl+Z; Alt+Backspace"},
        {EditorCommand::EditRedo, "EditRedo", "やり直し(&R)\tCtrl+Y", "元に戻した変更をやり直す",
         "やり直し", "Ctrl+Y; Ctrl+Shift+Z"},
        {EditorCommand::ExportGif, "ExportGif", "GIF保存", "全スクリーンをアニメーションGIFに保存",
         "GIF保存", ""},
        {EditorCommand::ExportPng, "ExportPng", "PNG保存", "スクリーンをPNG画像に保存", "PNG保存",
         ""},
        {EditorCommand::ImportGif, "ImportGif", "GIF取込",
         "アニメーションGIFを表示スクリーンの後に取り込む", "GIF取込", ""},
        {EditorCommand::ExportCode, "ExportCode", "ｺｰﾄﾞ保存",
         "全スクリーンをC/Arduinoのﾍｯﾀﾞｰ、Python、JSONのｺｰﾄﾞに保存", "ｺｰﾄﾞ保存", ""},
        // Keys without a handler: pane switching does nothing here.
        {EditorCommand::NextPane, "NextPane", nullptr, "", "", "F6", false},
        {EditorCommand::PrevPane, "PrevPane", nullptr, "", "", "Shift+F6", false},
    };
    return commands;
}

const CommandText* FindCommand(EditorCommand id) {
    for (const CommandText& c : Commands())
        if (c.id == id) return &c;
    return nullptr;
}

const std::vector<MenuPopup>& MenuBar() {
    using enum EditorCommand;
    constexpr MenuSlot separator = MenuSlot::Separator;
    static const std::vector<MenuPopup> menu = {
        {"ﾌｧｲﾙ(&F)",
         {FileNew, FileOpen, FileSave, FileSaveAs, separator, MenuSlot::RecentFiles, separator,
          AppExit}},
        {"編集(&E)", {EditUndo, EditRedo, separator, EditCut, EditCopy, EditPaste}},
        {"表示(&V)", {ViewToolbar, ViewStatusBar}},
        {"変換(&C)", {MenuSlot::Compose}},
        {"ﾂｰﾙ(&T)",
         {ImportBitmap, ExportBitmap, separator, ImportGif, ExportGif, ExportPng, ExportCode}},
        {"ﾍﾙﾌﾟ(&H)", {AppAbout}},
    };
    return menu;
}

const std::vector<MenuItem>& ToolbarButtons() {
    using enum EditorCommand;
    constexpr MenuSlot separator = MenuSlot::Separator;
    static const std::vector<MenuItem> buttons = {
        FileNew,   FileOpen,   FileSave,  separator,     EditCut,       EditCopy,     EditPaste,
        separator, EditUndo,   EditRedo,  separator,     InvertScreen,  InsertScreen, DeleteScreen,
        separator, AndCompose, OrCompose, CaptureFont32, CaptureFont16, AppAbout,
    };
    return buttons;
}

}  // namespace glint
