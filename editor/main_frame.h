// SPDX-License-Identifier: MIT
// CMainFrame: the editor's main window, 1024 x 740 at the top-left corner,
// not resizable, with the menu, toolbar, status bar and accelerators. It
// runs the file commands (with the save prompt and the recent-file list) and
// hands the editing commands to the view with the SHIFT state.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>

#include "qsettings_profile_store.h"
#include "reelcraft_doc.h"
#include "reelcraft_view.h"

class QAction;
class QMenu;
class QToolBar;

namespace glint {

class ContentTools;

inline constexpr int kFrameWidth = 1024;
inline constexpr int kFrameHeight = 740;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);

    // Start-up with the command line's file name (empty: a new document).
    // False when the program must end: a file that exists but cannot be read.
    bool Start(const QString& fileName);

    CReelcraftView& View() { return *view_; }
    CReelcraftDoc& Doc() { return *doc_; }
    QAction* Action(int id) const;
    QToolBar* ToolBar() const { return toolbar_; }
    // The drawing tools, filmstrip, zoom and desktop clipboard.
    ContentTools& Tools() { return *tools_; }
    QStringList RecentFiles() const;

    // The SHIFT key as it is when a command runs: sampled twice, the second
    // sample decides. Tests may replace the sampler.
    bool ShiftHeld() const;
    void SetShiftSampler(std::function<bool()> sampler) { shiftSampler_ = std::move(sampler); }

    // File commands (also reached through the menu and keys).
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    // Opens path after the save prompt; false when it could not be opened.
    bool OpenFile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildCommands();
    void BuildMenu();
    void BuildToolbar();
    void UpdateTitle();
    void UpdateRecentMenu();
    void AddRecentFile(const QString& path);
    void StoreRecentFiles(QStringList files);
    // The framework's save prompt: false when the user cancelled.
    bool SaveModified();
    bool DoSave(const QString& path);
    void OnEditCommand(int id);
    // Undo (true) or redo one step, and show where it leads.
    void StepHistory(bool undo);
    void UpdateHistoryActions();
    void ShowAbout();

    QSettingsProfileStore settings_;
    CReelcraftView* view_ = nullptr;
    CReelcraftDoc* doc_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    std::vector<QAction*> recentActions_;
    std::map<int, QAction*> actions_;
    std::function<bool()> shiftSampler_;
    ContentTools* tools_ = nullptr;
};

}  // namespace glint
