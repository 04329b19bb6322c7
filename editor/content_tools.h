// SPDX-License-Identifier: MIT
// The editor's tools beyond the form: a toolbar and two menus of their own
// ("描画" and "ｽｸﾘｰﾝ") with the drawing tools and the selection, onion skin,
// zoom and the screen number to go to; the filmstrip dock; the desktop
// clipboard behind ｺﾋﾟｰ and 貼り付け. The window as the form designs it is
// what shows by default; everything here is added around it.
#pragma once

#include <QObject>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

class QAction;
class QDockWidget;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace glint {

class CMainFrame;
class CReelcraftView;
class Filmstrip;
class GridZoom;
enum class DrawTool;

// Command ids of the tools (object names of their actions).
inline constexpr int kCmdToolPen = 33000;
inline constexpr int kCmdToolLine = 33001;
inline constexpr int kCmdToolRectangle = 33002;
inline constexpr int kCmdToolFilledRectangle = 33003;
inline constexpr int kCmdToolEllipse = 33004;
inline constexpr int kCmdToolFill = 33005;
inline constexpr int kCmdToolSelect = 33006;
inline constexpr int kCmdFlipHorizontal = 33010;
inline constexpr int kCmdFlipVertical = 33011;
inline constexpr int kCmdRotateClockwise = 33012;
inline constexpr int kCmdRotateCounter = 33013;
inline constexpr int kCmdDeselect = 33014;
inline constexpr int kCmdSelectionLeft = 33015;
inline constexpr int kCmdSelectionRight = 33016;
inline constexpr int kCmdSelectionUp = 33017;
inline constexpr int kCmdSelectionDown = 33018;
inline constexpr int kCmdOnionSkin = 33020;
inline constexpr int kCmdOnionTwo = 33021;
inline constexpr int kCmdZoomIn = 33030;
inline constexpr int kCmdZoomOut = 33031;
inline constexpr int kCmdZoomReset = 33032;
inline constexpr int kCmdGoToNumber = 33033;
inline constexpr int kCmdFilmstrip = 33040;
inline constexpr int kCmdDuplicate = 33041;
inline constexpr int kCmdRangeDuplicate = 33042;
inline constexpr int kCmdRangeDelete = 33043;
inline constexpr int kCmdRangeReverse = 33044;
inline constexpr int kCmdRangeEarlier = 33045;
inline constexpr int kCmdRangeLater = 33046;

class ContentTools : public QObject {
    Q_OBJECT
public:
    explicit ContentTools(CMainFrame& frame);
    ~ContentTools() override;

    QAction* Action(int id) const;
    QToolBar* ToolBar() const { return toolbar_; }
    QDockWidget* FilmstripDock() const { return dock_; }
    Filmstrip* Strip() const { return strip_; }
    QSpinBox* ScreenNumber() const { return number_; }
    GridZoom& Zoom() { return *zoom_; }

    // Copy and paste with the desktop clipboard (also behind ｺﾋﾟｰ and 貼り付け).
    void CopyToDesktop();
    void PasteFromDesktop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* Add(int id, const char* text, const char* keys, const char* tip);
    // A menu of these actions (0: a separator), before ﾍﾙﾌﾟ.
    void AddMenu(const char* title, std::initializer_list<int> ids);
    void BuildTools();
    void BuildScreenMenu();
    void BuildFilmstrip();
    void HookClipboard();
    void SetZoom(int pitch);
    void Refresh();
    void SelectionEdit(const std::function<bool()>& edit);

    CMainFrame& frame_;
    CReelcraftView& view_;
    QToolBar* toolbar_ = nullptr;
    QDockWidget* dock_ = nullptr;
    Filmstrip* strip_ = nullptr;
    QSpinBox* number_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::unique_ptr<GridZoom> zoom_;
    std::map<int, QAction*> actions_;
};

}  // namespace glint
