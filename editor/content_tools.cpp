// SPDX-License-Identifier: MIT
#include "content_tools.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

#include "command_ids.h"
#include "filmstrip.h"
#include "grid_keys.h"
#include "grid_zoom.h"
#include "main_frame.h"
#include "screen_ranges.h"
#include "system_clipboard.h"
#include "view_widgets.h"

namespace glint {
namespace {

// Adds drawing tools, onion skin, zoom, a filmstrip and clipboard exchange to an existing main
// frame. The constructor moves the form into a scroll area, then builds the actions, the dock and
// the screen menu in that order, as later steps use the widgets and actions of earlier ones. Each
// action is kept in one map by command id, from which toolbars and menus are filled. Handlers
// change the document through the view's Edit or OnCommand, and Refresh then brings the selection,
// number box, filmstrip and enabled states back in line with the view.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Links each tool command to the kind of drawing it selects. BuildTools falls back to Freehand for
// an id that is not listed, so a new tool needs an entry here as well as a row there.
constexpr std::pair<int, DrawTool> kToolIds[] = {
    {kCmdToolPen, DrawTool::Freehand},        {kCmdToolLine, DrawTool::Line},
    {kCmdToolRectangle, DrawTool::Rectangle}, {kCmdToolFilledRectangle, DrawTool::FilledRectangle},
    {kCmdToolEllipse, DrawTool::Ellipse},     {kCmdToolFill, DrawTool::Fill},
    {kCmdToolSelect, DrawTool::Select},
};

// Small line drawings for the toolbar, in the style of the frame's own.
QIcon ToolIcon(int id) {
    // The same size as the drawing toolbar's icon size, so the lines are not blurred by scaling.
    QPixmap pm(16, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    switch (id) {
        case kCmdToolPen:
            p.drawLine(3, 12, 12, 3);
            p.drawLine(4, 12, 13, 3);
            p.drawPoint(2, 13);
            break;
        case kCmdToolLine:
            p.drawLine(2, 12, 13, 2);
            break;
        case kCmdToolRectangle:
            p.drawRect(2, 3, 11, 8);
            break;
        case kCmdToolFilledRectangle:
            p.setBrush(QColor(0, 160, 160));
            p.drawRect(2, 3, 11, 8);
            break;
        case kCmdToolEllipse:
            p.setRenderHint(QPainter::Antialiasing);
            p.drawEllipse(QRectF(1.5, 2.5, 12, 9));
            break;
        case kCmdToolFill:
            p.setBrush(QColor(0, 160, 160));
            p.drawPolygon(QPolygon({QPoint(3, 6), QPoint(8, 1), QPoint(13, 6), QPoint(8, 11)}));
            p.drawLine(13, 8, 13, 12);
            break;
        case kCmdToolSelect:
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(2, 3, 11, 8);
            break;
        case kCmdFlipHorizontal:
            p.drawLine(7, 1, 7, 13);
            p.drawPolygon(QPolygon({QPoint(5, 4), QPoint(1, 7), QPoint(5, 10)}));
            p.drawPolygon(QPolygon({QPoint(9, 4), QPoint(13, 7), QPoint(9, 10)}));
            break;
        case kCmdFlipVertical:
            p.drawLine(1, 7, 13, 7);
            p.drawPolygon(QPolygon({QPoint(4, 5), QPoint(7, 1), QPoint(10, 5)}));
            p.drawPolygon(QPolygon({QPoint(4, 9), QPoint(7, 13), QPoint(10, 9)}));
            break;
        case kCmdRotateClockwise:
            // Angles are in sixteenths of a degree, counted counter-clockwise from three o'clock.
            // The arc starts at 90, twelve o'clock, and the negative span takes it 270 degrees
            // clockwise to nine o'clock.
            p.drawArc(2, 2, 11, 11, 90 * 16, -270 * 16);
            p.drawPolygon(QPolygon({QPoint(5, 0), QPoint(8, 2), QPoint(5, 4)}));
            break;
        case kCmdOnionSkin:
            p.setBrush(QColor(255, 176, 176));
            p.drawRect(1, 1, 8, 8);
            p.setBrush(QColor(0, 255, 255));
            p.drawRect(5, 5, 8, 8);
            break;
        case kCmdZoomIn:
        case kCmdZoomOut:
            p.drawEllipse(1, 1, 9, 9);
            p.drawLine(9, 9, 14, 14);
            p.drawLine(3, 5, 8, 5);
            if (id == kCmdZoomIn) p.drawLine(5, 3, 5, 8);
            // Both zoom icons share the lens and the horizontal stroke; this upright stroke turns
            // the minus into a plus.
            break;
        case kCmdDuplicate:
            p.drawRect(1, 1, 8, 7);
            // The white fill hides the corner of the sheet behind, so the second one looks as if
            // it lies on top.
            p.setBrush(Qt::white);
            p.drawRect(5, 5, 8, 7);
            break;
        case kCmdFilmstrip:
            p.drawRect(0, 3, 15, 8);
            // Draws holes at x = 2, 6, 10 and 14; the right edge of the last one falls outside the
            // 16-pixel picture and is clipped.
            for (int x = 2; x < 15; x += 4) p.drawRect(x, 5, 2, 4);
            break;
        default:
            break;
    }
    return QIcon(pm);
}

// The actions of ids into a toolbar or a menu, 0 for a separator.
template <class Bar>
void AddItems(Bar* bar, std::initializer_list<int> ids, const std::map<int, QAction*>& actions) {
    // The lookup uses at(), which throws for an id that has no action yet, so every listed command
    // must be added before its bar is filled.
    for (int id : ids)
        if (id)
            bar->addAction(actions.at(id));
        else
            bar->addSeparator();
}

}  // namespace

// Order matters throughout. The form must leave the frame before the scroll area takes its place,
// and BuildScreenMenu relies on the toolbar made by BuildTools and on the strip and toggle action
// made by BuildFilmstrip. Calls to Refresh during building do nothing until the number box exists,
// so one is made at the end.
ContentTools::ContentTools(CMainFrame& frame)
    : QObject(&frame), frame_(frame), view_(frame.View()) {
    // The grid may grow with the window: the form sits in a scroll area that
    // only scrolls when the window is smaller than the form.
    QWidget* view = frame.takeCentralWidget();
    // Taking the central widget hands its ownership to the caller; setWidget passes it on to the
    // scroll area, which keeps the form alive for view_.
    scroll_ = new QScrollArea(&frame);
    scroll_->setObjectName(QStringLiteral("formArea"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(view);
    frame.setCentralWidget(scroll_);
    scroll_->installEventFilter(this);
    // Needed before the frame is resized below, because resize events of the scroll area reach
    // eventFilter, which reads zoom_.
    zoom_ = std::make_unique<GridZoom>(view_);
    // The size limits are widened before the resize, as a resize is held within the limits in
    // force at that moment.
    frame.setMinimumSize(QSize(320, 240));
    frame.setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    frame.resize(kFrameWidth, kFrameHeight);
    frame.statusBar()->setSizeGripEnabled(true);

    new GridKeys(view_);
    BuildTools();
    BuildFilmstrip();
    BuildScreenMenu();
    HookClipboard();
    connect(&view_, &CReelcraftView::Synced, this, &ContentTools::Refresh);
    Refresh();
}

// Defaulted here, where grid_zoom.h is included, since destroying the owned GridZoom needs its
// complete type.
ContentTools::~ContentTools() = default;

// Gives null for an unknown id. It searches with find because the map's index operator would
// insert an empty entry.
QAction* ContentTools::Action(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

// Creates an action, owned by the frame, and registers it under its id. Keys are separated by ";
// ": "Ctrl++; Ctrl+=" gives two shortcuts, of which only the first is shown in the tool tip. An
// empty text gives no shortcut and a tip without brackets.
QAction* ContentTools::Add(int id, const char* text, const char* keys, const char* tip) {
    auto* a = new QAction(Text(text), &frame_);
    a->setObjectName(QString::number(id));
    QList<QKeySequence> shortcuts;
    for (const QString& k : Text(keys).split(QStringLiteral("; "), Qt::SkipEmptyParts))
        shortcuts << QKeySequence(k, QKeySequence::PortableText);
    a->setShortcuts(shortcuts);
    a->setShortcutContext(Qt::WindowShortcut);
    // Every tip names the key, so a mouse user learns it.
    const QString key =
        shortcuts.isEmpty()
            ? QString()
            : QStringLiteral(" (%1)").arg(shortcuts.first().toString(QKeySequence::NativeText));
    a->setToolTip(Text(tip) + key);
    a->setStatusTip(Text(tip));
    a->setIconText(Text(text));
    if (const QIcon icon = ToolIcon(id); !icon.pixmap(16, 15).toImage().isNull()) a->setIcon(icon);
    // Added to the frame itself so that the shortcuts work without depending on a toolbar or menu
    // that shows the action.
    frame_.addAction(a);
    actions_[id] = a;
    return a;
}

void ContentTools::BuildTools() {
    auto* group = new QActionGroup(this);
    // Checking one tool unchecks the previous one, so each change sends toggled twice; the handler
    // below ignores the one that reports off.
    group->setExclusive(true);
    const struct {
        int id;
        const char* text;
        const char* keys;
        const char* tip;
    } tools[] = {
        {kCmdToolPen, "ペン", "B", "ペン: 左ボタンで点灯、右ボタンで消灯"},
        {kCmdToolLine, "直線", "L", "直線"},
        {kCmdToolRectangle, "四角形", "U", "四角形"},
        {kCmdToolFilledRectangle, "塗りつぶし四角形", "Shift+U", "塗りつぶし四角形"},
        {kCmdToolEllipse, "楕円", "E", "楕円"},
        {kCmdToolFill, "塗りつぶし", "G", "閉じた範囲の塗りつぶし"},
        {kCmdToolSelect, "範囲選択", "M", "範囲選択: 選択範囲をドラッグで移動"},
    };
    for (const auto& t : tools) {
        QAction* a = Add(t.id, t.text, t.keys, t.tip);
        a->setCheckable(true);
        group->addAction(a);
        DrawTool tool = DrawTool::Freehand;
        for (const auto& [id, kind] : kToolIds)
            if (id == t.id) tool = kind;
        // toggled, so that keys, menus and assistive tools act alike.
        connect(a, &QAction::toggled, this, [this, tool](bool on) {
            if (!on) return;
            view_.Tools().tool = tool;
            // Only changing to another tool drops the selection. Choosing the select tool keeps
            // it, which PasteFromDesktop relies on.
            if (tool != DrawTool::Select) view_.Tools().Deselect();
            Refresh();
        });
    }
    // Checked after the handlers are connected, so that this also sets the view's tool to
    // Freehand.
    actions_[kCmdToolPen]->setChecked(true);

    Add(kCmdFlipHorizontal, "左右反転", "Shift+H", "選択範囲を左右反転");
    Add(kCmdFlipVertical, "上下反転", "Shift+V", "選択範囲を上下反転");
    Add(kCmdRotateClockwise, "右へ90°回転", "R", "選択範囲を右へ90°回転");
    Add(kCmdRotateCounter, "左へ90°回転", "Shift+R", "選択範囲を左へ90°回転");
    Add(kCmdDeselect, "選択解除", "Esc", "選択を解除");
    Add(kCmdSelectionLeft, "選択範囲を左へ", "Alt+Left", "選択範囲を1ドット左へ移動");
    Add(kCmdSelectionRight, "選択範囲を右へ", "Alt+Right", "選択範囲を1ドット右へ移動");
    Add(kCmdSelectionUp, "選択範囲を上へ", "Alt+Up", "選択範囲を1ドット上へ移動");
    Add(kCmdSelectionDown, "選択範囲を下へ", "Alt+Down", "選択範囲を1ドット下へ移動");
    // The handlers below keep these references and run long after this method has returned, so the
    // view must keep both objects in place for as long as the actions exist.
    ToolSession& t = view_.Tools();
    EditorState& s = view_.State();
    connect(actions_[kCmdFlipHorizontal], &QAction::triggered, this,
            [this, &t, &s] { SelectionEdit([&] { return t.FlipSelected(s, true); }); });
    connect(actions_[kCmdFlipVertical], &QAction::triggered, this,
            [this, &t, &s] { SelectionEdit([&] { return t.FlipSelected(s, false); }); });
    connect(actions_[kCmdRotateClockwise], &QAction::triggered, this,
            [this, &t, &s] { SelectionEdit([&] { return t.RotateSelected(s, true); }); });
    connect(actions_[kCmdRotateCounter], &QAction::triggered, this,
            [this, &t, &s] { SelectionEdit([&] { return t.RotateSelected(s, false); }); });
    connect(actions_[kCmdDeselect], &QAction::triggered, this, [this, &t] {
        t.Deselect();
        Refresh();
    });
    const std::pair<int, QPoint> moves[] = {{kCmdSelectionLeft, {-1, 0}},
                                            {kCmdSelectionRight, {1, 0}},
                                            {kCmdSelectionUp, {0, -1}},
                                            {kCmdSelectionDown, {0, 1}}};
    // The offset is copied into each handler, as the array is gone by the time a key is pressed.
    for (const auto& [id, d] : moves)
        connect(actions_[id], &QAction::triggered, this, [this, &t, &s, d = d] {
            SelectionEdit([&] { return t.MoveSelectionBy(s, d.x(), d.y()); });
        });

    QAction* onion = Add(kCmdOnionSkin, "オニオンスキン", "F3", "前後のスクリーンを薄く表示");
    onion->setCheckable(true);
    QAction* two = Add(kCmdOnionTwo, "オニオンスキン 2枚", "Shift+F3", "前後2枚ずつ薄く表示");
    two->setCheckable(true);
    // Turns the two check marks into one depth: 0 with onion skin off, 1 with it on, 2 with both
    // on. The second mark alone counts for nothing.
    auto onionDepth = [this, onion, two] {
        view_.Grid()->SetOnionDepth(onion->isChecked() ? (two->isChecked() ? 2 : 1) : 0);
    };
    connect(onion, &QAction::toggled, this, onionDepth);
    // Asking for two screens also switches onion skin on. Unchecking it leaves onion skin on at
    // depth 1, and switching onion skin off keeps this mark for the next time.
    connect(two, &QAction::toggled, this, [onion, onionDepth](bool on) {
        if (on && !onion->isChecked()) onion->setChecked(true);
        onionDepth();
    });

    Add(kCmdZoomIn, "拡大", "Ctrl++; Ctrl+=", "ドット表示を拡大");
    Add(kCmdZoomOut, "縮小", "Ctrl+-", "ドット表示を縮小");
    Add(kCmdZoomReset, "標準の大きさ", "Ctrl+0", "ドット表示を標準の大きさに");
    // Each zoom step changes the pitch by 2, while the reset goes straight to kMinPitch.
    connect(actions_[kCmdZoomIn], &QAction::triggered, this,
            [this] { SetZoom(zoom_->Pitch() + 2); });
    connect(actions_[kCmdZoomOut], &QAction::triggered, this,
            [this] { SetZoom(zoom_->Pitch() - 2); });
    connect(actions_[kCmdZoomReset], &QAction::triggered, this, [this] { SetZoom(kMinPitch); });

    toolbar_ = new QToolBar(Text("描画ツール"), &frame_);
    toolbar_->setObjectName(QStringLiteral("drawToolBar"));
    toolbar_->setIconSize(QSize(16, 15));
    frame_.addToolBar(Qt::TopToolBarArea, toolbar_);
    AddItems(toolbar_,
             {kCmdToolPen, kCmdToolLine, kCmdToolRectangle, kCmdToolFilledRectangle,
              kCmdToolEllipse, kCmdToolFill, kCmdToolSelect, 0, kCmdFlipHorizontal,
              kCmdFlipVertical, kCmdRotateClockwise, 0, kCmdOnionSkin, kCmdZoomIn, kCmdZoomOut},
             actions_);
    AddMenu("描画(&D)", {kCmdToolPen,
                         kCmdToolLine,
                         kCmdToolRectangle,
                         kCmdToolFilledRectangle,
                         kCmdToolEllipse,
                         kCmdToolFill,
                         kCmdToolSelect,
                         0,
                         kCmdFlipHorizontal,
                         kCmdFlipVertical,
                         kCmdRotateClockwise,
                         kCmdRotateCounter,
                         kCmdSelectionLeft,
                         kCmdSelectionRight,
                         kCmdSelectionUp,
                         kCmdSelectionDown,
                         kCmdDeselect,
                         0,
                         kCmdOnionSkin,
                         kCmdOnionTwo,
                         0,
                         kCmdZoomIn,
                         kCmdZoomOut,
                         kCmdZoomReset});
}

// Each new menu goes in just before the last popup, so the menus stand in the order of the calls:
// the drawing menu, then the screen menu, then help. On an empty bar the null position appends the
// menu.
void ContentTools::AddMenu(const char* title, std::initializer_list<int> ids) {
    QMenu* menu = new QMenu(Text(title), &frame_);
    AddItems(menu, ids, actions_);
    // Before ﾍﾙﾌﾟ, which stays last.
    QList<QAction*> popups = frame_.menuBar()->actions();
    frame_.menuBar()->insertMenu(popups.isEmpty() ? nullptr : popups.last(), menu);
}

void ContentTools::BuildFilmstrip() {
    // The dock takes ownership of the strip through setWidget; strip_ is kept only for access.
    strip_ = new Filmstrip(view_.State());
    dock_ = new QDockWidget(Text("ﾌｨﾙﾑｽﾄﾘｯﾌﾟ"), &frame_);
    dock_->setObjectName(QStringLiteral("filmstripDock"));
    dock_->setWidget(strip_);
    dock_->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    frame_.addDockWidget(Qt::BottomDockWidgetArea, dock_);
    // Hidden by default: the window shows the form as it is designed.
    dock_->hide();
    // This action belongs to the dock, and its check mark follows the dock even when the user
    // closes it by its own button. As it does not come from Add, its name, text, key, tip, icon
    // and place in the map are set by hand.
    QAction* toggle = dock_->toggleViewAction();
    toggle->setObjectName(QString::number(kCmdFilmstrip));
    toggle->setText(Text("ﾌｨﾙﾑｽﾄﾘｯﾌﾟ"));
    toggle->setShortcut(QKeySequence(Qt::Key_F7));
    toggle->setToolTip(Text("ﾌｨﾙﾑｽﾄﾘｯﾌﾟの表示/非表示 (F7)"));
    toggle->setIcon(ToolIcon(kCmdFilmstrip));
    frame_.addAction(toggle);
    actions_[kCmdFilmstrip] = toggle;
    // Uses triggered instead of toggled, so only the user's own choice grows the window and moves
    // the focus, not a change made by code. A maximized or full-screen window keeps its size.
    connect(toggle, &QAction::triggered, this, [this](bool on) {
        // The window grows by the strip rather than squeezing the form.
        if (on && !frame_.isMaximized() && !frame_.isFullScreen())
            frame_.resize(frame_.width(), frame_.height() + strip_->height() + 24);
        if (on) strip_->setFocus();
    });
    // Refresh skips the strip while the dock is hidden, so it has to catch up when it appears.
    connect(dock_, &QDockWidget::visibilityChanged, this, [this](bool on) {
        if (on) Refresh();
    });
    connect(strip_, &Filmstrip::ScreenChosen, this, [this](int n) {
        // The same steps as for the number box: go to the screen, drop any preview offset, then
        // update the controls and repaint the grid.
        GoToScreen(view_.State(), view_.Host(), n);
        view_.State().previewOffset = 0;
        view_.SyncControls();
        view_.Grid()->update();
    });
    connect(strip_, &Filmstrip::DropRequested, this, [this](ScreenRange r, int gap) {
        // Gap g is before screen g + 1; the range's first screen lands there.
        const int to = gap < r.first ? gap + 1 : gap - r.Size() + 1;
        // With screens 2 to 4 selected, gaps 1 to 4 touch the range and change nothing. Gap 6
        // gives 6 - 3 + 1 = 4, so the range lands on 4 to 6; gap 0 gives 1, so it lands on 1 to 3.
        if (gap >= r.first - 1 && gap <= r.last) return;  // dropped onto itself
        view_.Edit([&] { MoveRange(view_.State(), view_.Host(), r, to); });
        strip_->SelectRange({to, to + r.Size() - 1});
    });
}

void ContentTools::BuildScreenMenu() {
    Add(kCmdGoToNumber, "スクリーン番号へ移動", "Ctrl+G", "番号を入力してスクリーンへ移動");
    Add(kCmdDuplicate, "スクリーン複製", "Ctrl+D", "表示スクリーンを複製して後に挿入");
    Add(kCmdRangeDuplicate, "範囲を複製", "Ctrl+Shift+D", "ﾌｨﾙﾑｽﾄﾘｯﾌﾟで選んだ範囲を複製");
    Add(kCmdRangeDelete, "範囲を削除", "Ctrl+Shift+Del", "ﾌｨﾙﾑｽﾄﾘｯﾌﾟで選んだ範囲を削除");
    Add(kCmdRangeReverse, "範囲を逆順", "Ctrl+Shift+R", "ﾌｨﾙﾑｽﾄﾘｯﾌﾟで選んだ範囲を逆順に");
    Add(kCmdRangeEarlier, "範囲を前へ", "Ctrl+Shift+Left", "選んだ範囲を1枚前へ移動");
    Add(kCmdRangeLater, "範囲を後へ", "Ctrl+Shift+Right", "選んだ範囲を1枚後へ移動");
    EditorState& s = view_.State();
    EditorHost& host = view_.Host();
    connect(actions_[kCmdDuplicate], &QAction::triggered, this, [this, &s, &host] {
        view_.Edit([&] { DuplicateRange(s, host, {s.current, s.current}); });
    });
    // Read when a command runs, not when the menu is built, so the handlers work on the range
    // selected at that moment.
    auto range = [this] { return strip_->Range(); };
    connect(actions_[kCmdRangeDuplicate], &QAction::triggered, this,
            [this, &s, &host, range] { view_.Edit([&] { DuplicateRange(s, host, range()); }); });
    connect(actions_[kCmdRangeDelete], &QAction::triggered, this,
            [this, &s, &host, range] { view_.Edit([&] { DeleteRange(s, host, range()); }); });
    connect(actions_[kCmdRangeReverse], &QAction::triggered, this,
            [this, &s, &host, range] { view_.Edit([&] { ReverseRange(s, host, range()); }); });
    // The target is the new number of the range's first screen: for screens 3 to 5, earlier asks
    // for 2 and later asks for 4.
    for (const auto& [id, by] : {std::pair{kCmdRangeEarlier, -1}, std::pair{kCmdRangeLater, 1}})
        connect(actions_[id], &QAction::triggered, this, [this, &s, &host, range, by = by] {
            const ScreenRange r = range();
            view_.Edit([&] { MoveRange(s, host, r, r.first + by); });
            // The range stays selected where it went, ready for the next move.
            if (dock_->isVisible()) strip_->SelectRange({s.current, s.current + r.Size() - 1});
        });

    number_ = new QSpinBox(&frame_);
    number_->setObjectName(QStringLiteral("screenNumber"));
    number_->setAccessibleName(Text("スクリーン番号"));
    number_->setToolTip(Text("スクリーン番号を入力して移動 (Ctrl+G)"));
    number_->setRange(1, kAniMaxScreens);
    // Without this the box would report each digit as it is typed, and entering 12 would jump to
    // screen 1 on the way.
    number_->setKeyboardTracking(false);
    auto* label = new QLabel(Text(" 番号 "), &frame_);
    label->setBuddy(number_);
    toolbar_->addSeparator();
    toolbar_->addWidget(label);
    toolbar_->addWidget(number_);
    toolbar_->addAction(actions_[kCmdDuplicate]);
    toolbar_->addAction(actions_[kCmdFilmstrip]);
    connect(number_, &QSpinBox::valueChanged, this, [this](int n) {
        EditorState& st = view_.State();
        // Screen numbers start at 1. The current screen needs no move, and a number past the
        // buffer's last screen is ignored.
        if (n == st.current || n > ActiveBuffer(st).count) return;
        GoToScreen(st, view_.Host(), n);
        st.previewOffset = 0;
        view_.SyncControls();
        view_.Grid()->update();
    });
    connect(actions_[kCmdGoToNumber], &QAction::triggered, this, [this] {
        number_->setFocus(Qt::ShortcutFocusReason);
        // Selects the old number so that typing replaces it.
        number_->selectAll();
    });

    AddMenu("ｽｸﾘｰﾝ(&W)", {kCmdGoToNumber, kCmdFilmstrip, kCmdDuplicate, 0, kCmdRangeDuplicate,
                          kCmdRangeDelete, kCmdRangeReverse, kCmdRangeEarlier, kCmdRangeLater});
}

void ContentTools::HookClipboard() {
    // ｺﾋﾟｰ and 貼り付け keep their own work (the view's clipboards, the SHIFT
    // variants) and reach the desktop's clipboard too.
    QAction* cut = frame_.Action(kCmdEditCut);
    QAction* copy = frame_.Action(kCmdEditCopy);
    QAction* paste = frame_.Action(kCmdEditPaste);
    // Removes the handlers that the frame itself receives for these three actions; otherwise each
    // command would run once there and once more here.
    for (QAction* a : {cut, copy, paste})
        QObject::disconnect(a, &QAction::triggered, &frame_, nullptr);
    connect(cut, &QAction::triggered, this, [this] {
        // With SHIFT held the view does all the work, and the desktop's clipboard is left as it
        // was.
        if (frame_.ShiftHeld()) return view_.OnCommand(kCmdEditCut, true);
        // Copied before anything is removed, as the dots are read from the screen itself.
        CopyToDesktop();
        const auto& sel = view_.Tools().selection;
        // Without a selection the whole screen is cut by the view's own command.
        if (!sel || sel->Empty()) return view_.OnCommand(kCmdEditCut, false);
        // A selection is cut alone: its dots leave, the rest of the screen stays.
        const CellRect part = *sel;
        SelectionEdit([&] {
            EditorState& s = view_.State();
            s.previewOffset = 0;
            // Both corners are inclusive, hence the - 1: a part at left 4 with width 3 covers
            // columns 4 to 6. The filled rectangle is drawn unlit, which clears its dots.
            DrawCells(
                ActiveScreen(s, s.current),
                RectangleCells({part.left, part.top},
                               {part.left + part.width - 1, part.top + part.height - 1}, true),
                false);
            s.modified = true;
            return true;
        });
    });
    connect(copy, &QAction::triggered, this, [this] {
        const bool shift = frame_.ShiftHeld();
        // The view's own clipboard is filled in both cases; only a plain copy goes to the desktop
        // as well.
        view_.OnCommand(kCmdEditCopy, shift);
        if (!shift) CopyToDesktop();
    });
    connect(paste, &QAction::triggered, this, [this] {
        if (frame_.ShiftHeld())
            view_.OnCommand(kCmdEditPaste, true);
        else
            PasteFromDesktop();
    });
}

void ContentTools::CopyToDesktop() {
    const EditorState& s = view_.State();
    const auto& sel = view_.Tools().selection;
    // A missing or empty selection means the whole screen. PasteFromDesktop compares with this
    // same full rectangle to tell a whole screen from a part.
    const CellRect part = sel && !sel->Empty() ? *sel : CellRect{0, 0, kAniColumns, kAniRows};
    // The clipboard takes ownership of the data, so the smart pointer has to release it.
    QGuiApplication::clipboard()->setMimeData(
        ScreenMimeData(ActiveScreen(s, s.current), part).release());
}

// Takes one of three ways. A whole screen is put into the view's clipboard and pasted by the
// view's command, a part is written straight into the current screen, and anything else on the
// desktop falls through to the view's command with its clipboard unchanged.
void ContentTools::PasteFromDesktop() {
    EditorState& s = view_.State();
    const auto clip = ScreenFromMimeData(QGuiApplication::clipboard()->mimeData());
    if (clip && clip->part == CellRect{0, 0, kAniColumns, kAniRows}) {
        // A whole screen, from this window or another: pasted as 貼り付け pastes.
        s.screenClip = clip->screen;
    } else if (clip) {
        // A part goes back where it was cut from, selected, ready to move.
        view_.Edit([&] {
            AniScreen& screen = ActiveScreen(s, s.current);
            // Copies unlit dots as well as lit ones, so the part replaces what lies beneath it and
            // is not merged with it.
            for (int c = clip->part.left; c < clip->part.left + clip->part.width; ++c)
                for (int r = clip->part.top; r < clip->part.top + clip->part.height; ++r)
                    SetDot(screen, {c, r}, DotLit(clip->screen, {c, r}));
            s.previewOffset = 0;
            s.modified = true;
            view_.Tools().selection = clip->part;
        });
        // Checking the action runs the handler from BuildTools, which sets the tool and, for this
        // tool, leaves the selection alone.
        if (view_.Tools().tool != DrawTool::Select) actions_[kCmdToolSelect]->setChecked(true);
        view_.Tools().selection = clip->part;
        Refresh();
        return;
    }
    view_.OnCommand(kCmdEditPaste, false);
}

// Runs a change of the selected dots through the view's Edit, as the other document changes here
// do, and then refreshes. The result of the edit is not used, so the refresh happens either way.
void ContentTools::SelectionEdit(const std::function<bool()>& edit) {
    view_.Edit([&] { edit(); });
    Refresh();
}

// A pitch set here lasts until the form area is next resized, when eventFilter puts the fitting
// pitch in its place.
void ContentTools::SetZoom(int pitch) {
    zoom_->SetPitch(pitch);
    Refresh();
}

bool ContentTools::eventFilter(QObject* watched, QEvent* event) {
    // A new window size: the grid takes the largest pitch that fits it.
    if (watched == scroll_ && event->type() == QEvent::Resize) {
        // Measures the scroll area as a whole, so the result does not depend on whether its scroll
        // bars are showing.
        const int fit = zoom_->FittingPitch(scroll_->size());
        if (fit != zoom_->Pitch()) {
            zoom_->SetPitch(fit);
            Refresh();
        }
    }
    // The event is only observed: the base class returns false, so the scroll area still handles
    // its own resize.
    return QObject::eventFilter(watched, event);
}

// Brings the tools in line with the view, both after the view reports Synced and after changes
// made here. The number box is built last, so once it exists the dock, the strip and the selection
// actions exist too.
void ContentTools::Refresh() {
    if (!number_) return;  // still being built
    const EditorState& s = view_.State();
    view_.Grid()->SetSelection(view_.Tools().selection);
    {
        // Keeps these updates from acting as user input. If the box shows 10 and the count drops
        // to 7, setMaximum alone changes the value to 7, and the handler would then jump to screen
        // 7 whatever the current screen is.
        const QSignalBlocker block(number_);
        number_->setMaximum(ActiveBuffer(s).count);
        number_->setValue(s.current);
    }
    // A hidden strip is not updated; the dock's visibility handler does that when it is shown.
    if (strip_ && dock_->isVisible()) strip_->Sync();
    const bool selected = view_.Tools().selection.has_value();
    // Disabling an action also switches off its keys, so Esc and Alt with the arrows do nothing
    // here while no selection exists.
    for (int id :
         {kCmdFlipHorizontal, kCmdFlipVertical, kCmdRotateClockwise, kCmdRotateCounter,
          kCmdDeselect, kCmdSelectionLeft, kCmdSelectionRight, kCmdSelectionUp, kCmdSelectionDown})
        actions_[id]->setEnabled(selected);
}

}  // namespace glint
