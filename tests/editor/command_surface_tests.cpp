// SPDX-License-Identifier: MIT
// The menu, toolbar, keys, prompts and tool tips, checked from one table.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "editor_fixture.h"

namespace glint {
namespace {

// Lists the editor's commands in one table and checks the built window against it. CollectMenu
// flattens the menu bar into paths; the table test then matches each row with its action's name,
// keys, prompt and tip, and finally compares the order of menu items and toolbar buttons as a
// whole. Two shorter tests use the window instead: one draws a dot and saves by key with the
// toolbar hidden, the other shows a command's prompt in the status bar and clears it.
struct Expected {
    EditorCommand id;
    const char* name;      // its object name
    const char* menuPath;  // popup / item ("" when the command is in no menu)
    const char* keys;      // portable key texts, "; "-separated
    // An empty string is not the same as nullptr: it is compared, so ImportBitmap must have an
    // empty prompt.
    const char* prompt;    // nullptr: not checked (the framework's own texts)
    // Skipped when nullptr, like the prompt.
    const char* tip;
};

// Rows with a menu path must stand in the order of the menu itself, because the test builds the
// expected item order from them. Rows with an empty path add nothing to that order, so their
// position is free.
const Expected kCommands[] = {
    {EditorCommand::FileNew, "FileNew", "ﾌｧｲﾙ(&F)/新規作成(&N)\tCtrl+N", "Ctrl+N", nullptr,
     nullptr},
    {EditorCommand::FileOpen, "FileOpen", "ﾌｧｲﾙ(&F)/開く(&O)...\tCtrl+O", "Ctrl+O", nullptr,
     nullptr},
    {EditorCommand::FileSave, "FileSave", "ﾌｧｲﾙ(&F)/上書き保存(&S)\tCtrl+S", "Ctrl+S", nullptr,
     nullptr},
    {EditorCommand::FileSaveAs, "FileSaveAs", "ﾌｧｲﾙ(&F)/名前を付けて保存(&A)...", "", nullptr,
     nullptr},
    {EditorCommand::RecentFile1, "RecentFile1", "ﾌｧｲﾙ(&F)/最新のﾌｧｲﾙ", "", nullptr, nullptr},
    {EditorCommand::AppExit, "AppExit", "ﾌｧｲﾙ(&F)/ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", "", nullptr, nullptr},
    {EditorCommand::EditUndo, "EditUndo", "編集(&E)/元に戻す(&U)\tCtrl+Z", "Ctrl+Z; Alt+Backspace",
     "直前の変更を元に戻す", "元に戻す"},
    {EditorCommand::EditRedo, "EditRedo", "編集(&E)/やり直し(&R)\tCtrl+Y", "Ctrl+Y; Ctrl+Shift+Z",
     "元に戻した変更をやり直す", "やり直し"},
    {EditorCommand::EditCut, "EditCut", "編集(&E)/切り取り(&T)\tCtrl+X", "Ctrl+X; Shift+Del",
     "表示スクリーンを切り取って保存　+SHIFT表示スクリーン→最終スクリーンを切り取って保存",
     "切り取り"},
    {EditorCommand::EditCopy, "EditCopy", "編集(&E)/ｺﾋﾟｰ(&C)\tCtrl+C", "Ctrl+C; Ctrl+Ins",
     "表示スクリーンをｺﾋﾟｰして保存　+SHIFT表示スクリーン→最終スクリーンをｺﾋﾟｰして保存", "ｺﾋﾟ-"},
    {EditorCommand::EditPaste, "EditPaste", "編集(&E)/貼り付け(&P)\tCtrl+V", "Ctrl+V; Shift+Ins",
     "保存の内容を貼り付け　+SHIFT保存の全内容を貼り付け", "貼り付け"},
    {EditorCommand::ViewToolbar, "ViewToolbar", "表示(&V)/ﾂｰﾙ ﾊﾞｰ(&T)", "", nullptr, nullptr},
    {EditorCommand::ViewStatusBar, "ViewStatusBar", "表示(&V)/ｽﾃｰﾀｽ ﾊﾞｰ(&S)", "", nullptr, nullptr},
    {EditorCommand::AndCompose, "AndCompose", "変換(&C)/合成/AND", "",
     "表示スクリーン select1 AND select2 = select3　+SHIFT表示スクリーン→最終スクリーン select1 "
     "AND select2 = "
     "select3",
     "合成"},
    {EditorCommand::OrCompose, "OrCompose", "変換(&C)/合成/OR", "",
     "表示スクリーン select1 OR select2 = select3　+SHIFT表示スクリーン→最終スクリーン select1 OR "
     "select2 = "
     "select3",
     "合成"},
    {EditorCommand::ImportBitmap, "ImportBitmap", "ﾂｰﾙ(&T)/Bitmap取込", "", "", nullptr},
    {EditorCommand::ExportBitmap, "ExportBitmap", "ﾂｰﾙ(&T)/Bitmap保存", "", "", nullptr},
    {EditorCommand::ImportGif, "ImportGif", "ﾂｰﾙ(&T)/GIF取込", "",
     "アニメーションGIFを表示スクリーンの後に取り込む", "GIF取込"},
    {EditorCommand::ExportGif, "ExportGif", "ﾂｰﾙ(&T)/GIF保存", "",
     "全スクリーンをアニメーションGIFに保存", "GIF保存"},
    {EditorCommand::ExportPng, "ExportPng", "ﾂｰﾙ(&T)/PNG保存", "", "スクリーンをPNG画像に保存",
     "PNG保存"},
    {EditorCommand::ExportCode, "ExportCode", "ﾂｰﾙ(&T)/ｺｰﾄﾞ保存", "",
     "全スクリーンをC/Arduinoのﾍｯﾀﾞｰ、Python、JSONのｺｰﾄﾞに保存", "ｺｰﾄﾞ保存"},
    {EditorCommand::AppAbout, "AppAbout", "ﾍﾙﾌﾟ(&H)/ﾊﾞｰｼﾞｮﾝ情報(Frame Loom) (&A)...", "", nullptr,
     nullptr},
    {EditorCommand::InvertScreen, "InvertScreen", "", "",
     "表示スクリーン反転　+SHIFT表示スクリーン→最終スクリーン反転", "反転"},
    {EditorCommand::InsertScreen, "InsertScreen", "", "",
     "表示スクリーンスペース挿入　+SHIFT最終スクリーンスペース追加", "スペース挿入"},
    {EditorCommand::DeleteScreen, "DeleteScreen", "", "",
     "表示スクリーンスペース削除　+SHIFT最終スクリーンペース削除", "スペース削除"},
    {EditorCommand::CaptureFont16, "CaptureFont16", "", "", "取込文字のﾌｫﾝﾄ", "ﾌｫﾝﾄ"},
    {EditorCommand::CaptureFont32, "CaptureFont32", "", "", "", nullptr},
    {EditorCommand::NextPane, "NextPane", "", "F6", nullptr, nullptr},
    {EditorCommand::PrevPane, "PrevPane", "", "Shift+F6", nullptr, nullptr},
};

// Every item of the menu bar as "popup/item" (sub-popups nested), with its action.
void CollectMenu(QMenu* menu, const QString& prefix, std::map<QString, QAction*>& out,
                 QStringList& order) {
    for (QAction* a : menu->actions()) {
        // Separators and hidden items are left out of both results, so a command that is hidden
        // when the window opens must not have a menu path in the table.
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString path = prefix + QLatin1Char('/') + a->text();
        // A popup adds only its items, not itself: the AND command inside 合成 comes out as
        // "変換(&C)/合成/AND", after one level of recursion.
        if (a->menu()) {
            CollectMenu(a->menu(), path, out, order);
        } else {
            // Two items with the same path would share one map entry, the later replacing the
            // earlier. The list keeps both, so the order comparison still exposes the duplicate.
            out[path] = a;
            order << path;
        }
    }
}

using CommandSurfaceTest = EditorFixture;

TEST_F(CommandSurfaceTest, MenuToolbarKeysPromptsAndTipsFollowTheTable) {
    Open();
    std::map<QString, QAction*> menu;
    QStringList order;
    // The drawing and screen menus are the content tools' own (content_tools_tests).
    const QStringList toolMenus{QString::fromUtf8("描画(&D)"), QString::fromUtf8("ｽｸﾘｰﾝ(&W)")};
    for (QAction* top : frame_->menuBar()->actions())
        if (!toolMenus.contains(top->text())) CollectMenu(top->menu(), top->text(), menu, order);
    // The count takes in the two popups skipped above, so adding or removing any top-level menu
    // has to be reflected here.
    EXPECT_EQ(frame_->menuBar()->actions().size(), 8);
    EXPECT_EQ(frame_->menuBar()->actions().last()->text(), QString::fromUtf8("ﾍﾙﾌﾟ(&H)"));

    QStringList expectedOrder;
    for (const Expected& e : kCommands) {
        SCOPED_TRACE(e.name);
        QAction* action = frame_->Action(e.id);
        // This has to be an ASSERT, since the lines below dereference the action.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), QString::fromLatin1(e.name));
        const QString path = QString::fromUtf8(e.menuPath);
        if (!path.isEmpty()) {
            expectedOrder << path;
            // Indexing the map with a path the menu lacks yields a null action, so a missing item
            // fails the comparison and does not crash.
            EXPECT_EQ(menu[path], action) << path.toStdString();
        }
        QStringList keys;
        // The order of the shortcuts counts as well: undo must give "Ctrl+Z; Alt+Backspace", not
        // the reverse. The portable form keeps the text independent of platform and language.
        for (const QKeySequence& k : action->shortcuts())
            keys << k.toString(QKeySequence::PortableText);
        EXPECT_EQ(keys.join(QStringLiteral("; ")), QString::fromUtf8(e.keys));
        if (e.prompt) {
            EXPECT_EQ(action->statusTip(), QString::fromUtf8(e.prompt));
        }
        if (e.tip) {
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(e.tip));
        }
    }
    // The per-row checks cannot notice an extra menu item; comparing the full lists catches that,
    // as well as a moved one.
    EXPECT_EQ(order, expectedOrder);

    QStringList toolbar;
    // Separators become bars, so the grouping of the buttons is compared along with their order.
    for (QAction* a : frame_->ToolBar()->actions())
        toolbar << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(toolbar.join(QLatin1Char(' ')),
              QStringLiteral("FileNew FileOpen FileSave | EditCut EditCopy EditPaste | EditUndo "
                             "EditRedo | InvertScreen InsertScreen DeleteScreen | AndCompose "
                             "OrCompose CaptureFont32 CaptureFont16 AppAbout"));
    for (QAction* a : frame_->ToolBar()->actions()) {
        if (a->isSeparator()) continue;
        // value(0) returns an invalid size when the icon has no pixmaps, so a button without a
        // picture fails here too.
        const QSize size = a->icon().availableSizes().value(0);
        EXPECT_EQ(size, QSize(16, 15)) << a->objectName().toStdString();
    }
    EXPECT_EQ(frame_->ToolBar()->iconSize(), QSize(16, 15));
    // Pane switching has no handler: its keys do nothing. Undo and redo wait
    // for something to undo.
    for (EditorCommand id : {EditorCommand::NextPane, EditorCommand::PrevPane,
                             EditorCommand::EditUndo, EditorCommand::EditRedo})
        EXPECT_FALSE(frame_->Action(id)->isEnabled())
            << frame_->Action(id)->objectName().toStdString();
}

TEST_F(CommandSurfaceTest, KeysReachTheirCommandsWithTheToolbarHidden) {
    // 192 zero bytes make one blank screen: 48 columns of 4 bytes each.
    const QString path = WriteFile(QStringLiteral("k.ani"), QByteArray(192, '\0'));
    Open(path);
    frame_->Action(EditorCommand::ViewToolbar)->trigger();
    EXPECT_FALSE(frame_->ToolBar()->isVisible());
    // Draws a single dot in column 0, row 31, so that the save has a change to write.
    Drag({0, 31}, {0, 31}, Qt::LeftButton);
    // Window shortcuts are matched against the active window, so the frame is activated before the
    // key is sent.
    frame_->activateWindow();
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    // Row 31 is the lowest bit of the column word, 0x00000001, and the file stores the low byte
    // first, so the dot appears as 0x01 in byte 0. A save that never ran would leave 0x00.
    EXPECT_EQ(static_cast<uint8_t>(ReadFile(path)[0]), 0x01);
    frame_->Action(EditorCommand::ViewStatusBar)->trigger();
    EXPECT_FALSE(frame_->statusBar()->isVisible());
}

TEST_F(CommandSurfaceTest, StatusPromptShowsWhileHoveringAndReadyReturns) {
    Open();
    // showStatusText sends the same status tip event that hovering does, so no mouse movement is
    // needed.
    frame_->Action(EditorCommand::InvertScreen)->showStatusText(frame_->ToolBar());
    EXPECT_EQ(frame_->statusBar()->currentMessage(),
              QString::fromUtf8("表示スクリーン反転　+SHIFT表示スクリーン→最終スクリーン反転"));
    // A plain QStatusBar would report an empty message after this call; here the ready text has to
    // come back by itself.
    frame_->statusBar()->clearMessage();
    EXPECT_EQ(frame_->statusBar()->currentMessage(), QString::fromUtf8("ﾚﾃﾞｨ"));
}

}  // namespace
}  // namespace glint
