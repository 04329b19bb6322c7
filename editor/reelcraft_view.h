// SPDX-License-Identifier: MIT
// CReelcraftView: the editor's one view, the form of template 101. It owns the
// editing state (three screen buffers and the rest) and shows it; the model
// in editor/model decides everything, this class only turns events into
// calls and state into controls.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "capture.h"
#include "document.h"
#include "dot_grid.h"
#include "form_builder.h"
#include "freetype_glyph_source.h"
#include "macro_codes.h"
#include "macro_text.h"
#include "qt_editor_host.h"
#include "screen_buffers.h"
#include "tool_session.h"
#include "undo_history.h"

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QMouseEvent;
class QScrollBar;

namespace glint {

class DotGridWidget;

// Template 101's dialog units: the base units of its font, 7 x 12 pixels, which
// the pixel rectangles of the picture buttons and the grid's 6-pixel pitch
// were laid out with. Our stand-in face measures 6 x 13, which would shift
// every control away from those pixel rectangles.
DialogUnits FormDialogUnits();

class CReelcraftView : public QWidget, protected FormBuilder {
    Q_OBJECT
public:
    explicit CReelcraftView(QWidget* parent = nullptr);
    ~CReelcraftView() override;

    EditorState& State() { return state_; }
    const EditorState& State() const { return state_; }
    QtEditorHost& Host() { return *host_; }
    MacroState& Macro() { return macro_; }
    CaptureState& Capture() { return capture_; }
    EditorContext& Context() { return *ctx_; }
    // Every edit the view runs is one step of it.
    UndoHistory& History() { return history_; }
    // The drawing tool in use and the selection.
    ToolSession& Tools() { return tools_; }
    // An edit from outside the form (a tool's menu command): one step, then shown.
    void Edit(const std::function<void()>& call) { Then(call); }

    // The document is ready (New or Open): the active buffer takes it.
    void OnInitialUpdate(const AniDocument& doc);

    // A control of the form by its id (also its object name) as a W; nullptr
    // when it has none of that type.
    template <class W = QWidget>
    W* Control(int id) const {
        return Get<W>(id);
    }
    DotGridWidget* Grid() const { return grid_; }
    // The grid in view pixels.
    GridRect GridRectInView() const;

    // The controls take the state's values, and the title the modified flag
    // and the active buffer.
    void SyncControls();
    // Sets the state's modified flag to whether a save would change the file,
    // and tells ModifiedChanged when that is not what was last told.
    void ShowModified();

    // A menu, toolbar or key command for the screens; shift is the SHIFT
    // key's state as the command runs.
    void OnCommand(int id, bool shift);

signals:
    // Text for the status bar's message pane.
    void StatusText(const QString& text);
    // The pointer moved over the view outside the grid: mirror the active
    // buffer into the document.
    void MirrorRequested();
    // The document's modified flag changed (any edit, or New, Open, Save).
    void ModifiedChanged(bool modified);
    // An edit ended or the history was reset: what undo and redo can do may differ.
    void HistoryChanged();
    // Another buffer (0..2) became the active one, the one a save writes.
    void ActiveBufferChanged(int buffer);
    // The controls took the state's values: anything else that shows it follows.
    void Synced();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BuildForm();
    void BuildPreviewSpeed();
    void OnGridPress(QMouseEvent* event);
    void OnGridMove(QMouseEvent* event);
    void OnGridRelease(QMouseEvent* event);
    // The same three for every tool but freehand.
    void OnToolPress(QPoint at, bool lit);
    void OnToolMove(QPoint at);
    void OnToolRelease();
    void WireOperations();
    void WireMacroControls();
    void WireCaptureText(int id, std::string CaptureState::*text, int maxBytes);
    // A user's start of an operation: run, record, show.
    void Run(MacroCode code);
    // Any other call into the model, then show the state.
    void Then(const std::function<void()>& call);
    void SyncMacro();
    void OnNavAction(int action);
    void OnNavReleased();
    void OnPreviewTick();
    // The edit that began with history_.Begin is over: it becomes a step.
    void EndEdit();

    EditorState state_;
    CaptureState capture_;
    MacroState macro_;
    FreeTypeGlyphSourceFactory glyphs_;
    std::unique_ptr<QtEditorHost> host_;
    std::unique_ptr<EditorContext> ctx_;
    UndoHistory history_;
    DotGridWidget* grid_ = nullptr;
    QScrollBar* nav_ = nullptr;
    QButtonGroup* buffers_ = nullptr;
    bool painting_ = false;  // the view holds the mouse for painting
    ToolSession tools_;
    bool shownModified_ = false;
    int shownActive_ = 0;
};

}  // namespace glint
