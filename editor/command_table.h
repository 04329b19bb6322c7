// SPDX-License-Identifier: MIT
// The command surface of the main frame: every command's menu text, status
// bar prompt, tool tip and keys, and where it sits in the menu and toolbar.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace glint {

struct CommandText {
    int id;
    const char* menuText;  // nullptr: toolbar or keys only
    const char* prompt;    // status bar prompt ("" for none)
    const char* tip;       // tool tip ("" for none)
    const char* keys;      // accelerators, "; "-separated portable key texts
    bool enabled = true;   // false: no handler, the command does nothing
};

// All commands, in no particular order.
const std::vector<CommandText>& Commands();
const CommandText* FindCommand(int id);

// A popup of the menu bar: its title and its items, 0 for a separator, -1
// for the recent-file entries, -2 for the "合成" sub-popup (AND, OR).
struct MenuPopup {
    const char* title;
    std::vector<int> items;
};
const std::vector<MenuPopup>& MenuBar();
inline constexpr int kMenuSeparator = 0;
inline constexpr int kMenuRecentFiles = -1;
inline constexpr int kMenuCompose = -2;
inline constexpr char kComposeMenuTitle[] = "合成";
inline constexpr char kRecentFilesPlaceholder[] = "最新のﾌｧｲﾙ";

// Toolbar buttons left to right, 0 for a separator.
const std::vector<int>& ToolbarButtons();

// The editor's name, written once; a macro so the texts below stay literals.
#define GLINT_EDITOR_NAME "Frame Loom"
#define GLINT_ABOUT_CAPTION "ﾊﾞｰｼﾞｮﾝ情報(" GLINT_EDITOR_NAME ")"
inline constexpr char kAppTitle[] = GLINT_EDITOR_NAME;  // settings folder name, message-box caption
inline constexpr char kMainTitle[] = GLINT_EDITOR_NAME " 32";  // main window title
inline constexpr char kAboutCaption[] = GLINT_ABOUT_CAPTION;
inline constexpr char kAboutText[] = GLINT_EDITOR_NAME " 32 Version 1.1";
inline constexpr char kIdleText[] = "ﾚﾃﾞｨ";
inline constexpr char kSavePrompt[] = "%1 への変更を保存しますか？";
inline constexpr char kOpenFailedText[] = "ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。";
inline constexpr char kSaveFailedText[] = "ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。";
// The file dialogs' filters: the animation files, then every file.
inline constexpr char kAniFilter[] = "ｱﾆﾒｰｼｮﾝ ﾌｧｲﾙ (*.ani) ";
inline constexpr char kAllFilesFilter[] = "すべてのﾌｧｲﾙ (*.*)";
inline constexpr char kAniExtension[] = "ani";

}  // namespace glint
