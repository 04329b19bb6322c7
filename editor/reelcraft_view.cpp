// SPDX-License-Identifier: MIT
#include "reelcraft_view.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

#include "bitmap_io.h"
#include "command_ids.h"
#include "command_table.h"
#include "dialog_units.h"
#include "editor_art.h"
#include "gif_import_dialog.h"
#include "macro_player.h"
#include "qsettings_profile_store.h"
#include "qt_text.h"
#include "screen_ops.h"
#include "view_widgets.h"

namespace glint {
namespace {

// Template 101, top to bottom. Buttons named by the label to their right
// speak that label; edits speak the label beside or above them.
constexpr FormRow kForm[] = {
    {FormKind::Label, 0, "セル数", {331, 28, 32, 12}},
    {FormKind::Label, 0, "カレント", {370, 28, 32, 12}},
    {FormKind::Picture, 0, "", {99, 30, 1, 5}, nullptr, 0, TickMarkImage},
    {FormKind::Picture, 0, "", {153, 30, 1, 5}, nullptr, 0, TickMarkImage},
    {FormKind::Custom, kIdGrid, "", {44, 36, 165, 129}, "ドット"},
    {FormKind::Push, kIdReset, "RESET", {253, 39, 25, 82}},
    {FormKind::PushCheck, kIdSelect1, "select1", {290, 39, 27, 22}},
    {FormKind::ReadOnlyEdit, kIdCount1, "", {332, 45, 17, 12}, "select1 セル数"},
    {FormKind::ReadOnlyEdit, kIdRemembered1, "", {372, 45, 17, 12}, "select1 カレント"},
    {FormKind::PushCheck, kIdSelect2, "select2", {290, 69, 27, 22}},
    {FormKind::ReadOnlyEdit, kIdCount2, "", {332, 75, 17, 12}, "select2 セル数"},
    {FormKind::ReadOnlyEdit, kIdRemembered2, "", {372, 75, 17, 12}, "select2 カレント"},
    {FormKind::PushCheck, kIdSelect3, "select3", {290, 99, 27, 22}},
    {FormKind::ReadOnlyEdit, kIdCount3, "", {332, 105, 17, 12}, "select3 セル数"},
    {FormKind::ReadOnlyEdit, kIdRemembered3, "", {372, 105, 17, 12}, "select3 カレント"},
    {FormKind::Label, 0, "３２×３２ドット", {263, 150, 47, 12}},
    {FormKind::Label, 0, "１６×１６ドット", {350, 150, 47, 12}},
    {FormKind::Edit, kIdText32, "", {248, 164, 66, 12}, "３２×３２ドット"},
    {FormKind::Edit, kIdText16, "", {336, 164, 66, 12}, "１６×１６ドット"},
    {FormKind::ReadOnlyEdit, kIdCurrentScreen, "", {45, 166, 17, 12}, "表示スクリーン"},
    {FormKind::HScroll, kIdNavScroll, "", {72, 166, 128, 12}, "スクリーン移動"},
    {FormKind::Push, kIdCapture32, "文字取込", {264, 182, 35, 14}},
    {FormKind::Push, kIdCapture16, "文字取込", {352, 182, 35, 14}},
    {FormKind::Label, 0, "ビット移動", {119, 197, 47, 12}},
    {FormKind::VScroll, kIdShiftVertical, "", {131, 210, 8, 31}, "上下ビット移動"},
    {FormKind::Frame, 0, "スクリーン編集", {314, 216, 129, 197}},
    {FormKind::Frame, 0, "ＯＰＴＩＯＮ", {457, 216, 106, 197}},
    {FormKind::Push, kIdShiftLeft16, "＜", {100, 220, 19, 10}},
    {FormKind::HScroll, kIdShiftHorizontal, "", {120, 220, 27, 10}, "左右ビット移動"},
    {FormKind::Push, kIdShiftRight16, "＞", {148, 220, 19, 10}},
    {FormKind::Push, kIdButton1, "Button1", {323, 232, 27, 22}, "上へスクロール"},
    {FormKind::Push, kIdOption1, "Option1", {466, 232, 27, 22}, "カーテンオープン"},
    {FormKind::Label, 0, "カーテンオープン", {499, 237, 58, 8}},
    {FormKind::Label, 0, "上へスクロール", {355, 238, 46, 8}},
    {FormKind::Frame, 0, "マクロ編集", {14, 247, 286, 166}},
    {FormKind::Push, kIdButton2, "Button2", {323, 262, 27, 22}, "下へスクロール"},
    {FormKind::Push, kIdOption2, "Option2", {466, 262, 27, 22}, "カーテンクローズ"},
    {FormKind::Edit, kIdStepCount, "", {125, 263, 28, 12}, "ステップ数"},
    {FormKind::Edit, kIdBreakCount, "", {195, 263, 28, 12}, "ブレイク"},
    {FormKind::LabelRight, 0, "ステップ数", {89, 265, 33, 9}},
    {FormKind::LabelRight, 0, "ブレイク", {159, 265, 33, 9}},
    {FormKind::Label, 0, "下へスクロール", {355, 270, 46, 8}},
    {FormKind::Label, 0, "カーテンクローズ", {499, 270, 58, 8}},
    {FormKind::PushCheck, kIdMacroRecord, "MacroRecord", {24, 281, 56, 15}},
    {FormKind::List, kIdMacroList, "", {88, 281, 139, 115}, "マクロ編集"},
    {FormKind::Push, kIdMacroIns, "MacroIns", {235, 281, 56, 15}},
    {FormKind::Push, kIdButton3, "Button3", {323, 292, 27, 22}, "前後反転"},
    {FormKind::Push, kIdOption3, "Option3", {466, 292, 27, 22}, "上下オープン"},
    {FormKind::Label, 0, "前後反転", {355, 298, 46, 8}},
    {FormKind::Label, 0, "上下オープン", {499, 300, 58, 8}},
    {FormKind::Push, kIdMacroStart, "MacroStart", {24, 305, 56, 15}},
    {FormKind::Push, kIdMacroDel, "MacroDel", {235, 305, 56, 15}},
    {FormKind::Push, kIdButton4, "Button4", {324, 324, 27, 22}, "左へスクロール"},
    {FormKind::Push, kIdOption4, "Option4", {466, 324, 27, 22}, "上下クローズ"},
    {FormKind::Label, 0, "左へスクロール", {355, 330, 64, 8}},
    {FormKind::Label, 0, "上下クローズ", {499, 330, 58, 8}},
    {FormKind::Push, kIdMacroClear, "MacroClear", {24, 331, 56, 15}},
    {FormKind::PushCheck, kIdMacroBreak, "MacroBreak", {235, 331, 56, 15}},
    {FormKind::Push, kIdButton5, "Button5", {324, 354, 27, 22}, "右へスクロール"},
    {FormKind::Push, kIdOption5, "Option5", {466, 354, 27, 22}, "上１６ドット回転"},
    {FormKind::Push, kIdMacroSave, "MacroSave", {24, 355, 56, 15}},
    {FormKind::Push, kIdMacroExport, "MacroExport", {235, 355, 56, 15}},
    {FormKind::Label, 0, "右へスクロール", {355, 362, 64, 8}},
    {FormKind::Label, 0, "上１６ドット回転", {499, 362, 58, 8}},
    {FormKind::Push, kIdMacroLoad, "MacroLoad", {24, 381, 56, 15}},
    {FormKind::Push, kIdOptimize, "optimization", {235, 381, 56, 15}},
    {FormKind::Push, kIdButton6, "Button6", {324, 384, 27, 22}, "全スクリーンへコピー"},
    {FormKind::Push, kIdOption6, "Option6", {467, 384, 27, 22}, "下１６ドット回転"},
    {FormKind::Label, 0, "全スクリーンへコピー", {355, 390, 64, 8}},
    {FormKind::Label, 0, "下１６ドット回転", {499, 394, 58, 8}},
};

// The template's size in dialog units, as are the rectangles in kForm. BuildForm converts it to
// pixels for the minimum size.
inline constexpr int kFormWidthDu = 571;
inline constexpr int kFormHeightDu = 427;

// The picture buttons, in view pixels.
struct PictureItem {
    int id;
    // Built from two corner points, both inclusive: 780 to 922 is 143 pixels wide, not 142.
    QRect rect;
    const char* name;
};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

MoveKeys KeysOf(const QMouseEvent* event) {
    // Painting takes exactly one button and neither SHIFT nor CTRL.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return MoveKeys::Other;
    // buttons() is the set of all buttons held, so comparing for equality rejects both at once:
    // left and right together match neither line.
    if (event->buttons() == Qt::LeftButton) return MoveKeys::LeftOnly;
    if (event->buttons() == Qt::RightButton) return MoveKeys::RightOnly;
    return MoveKeys::Other;
}

}  // namespace

// Fixed base units, so the layout does not follow the metrics of whatever font is installed.
DialogUnits FormDialogUnits() { return DialogUnits(7, 12); }

CReelcraftView::CReelcraftView(QWidget* parent)
    : QWidget(parent),
      FormBuilder(this, FormDialogUnits(),
                  {.labelVertical = Qt::AlignTop,
                   .labelsGrow = true,
                   .buttonFocus = Qt::TabFocus,
                   // Its tests and scripts read every control's name, captions too.
                   .captionsAsNames = true}) {
    // The host comes first because the context and the preview speed need it. grid_ does not exist
    // yet; the lambdas read it when called, so nothing may ask for a grid repaint before BuildForm
    // has run.
    host_ = std::make_unique<QtEditorHost>(
        this, [this] { SyncControls(); }, [this] { grid_->update(); });
    connect(host_.get(), &QtEditorHost::PreviewTimerFired, this, &CReelcraftView::OnPreviewTick);
    ctx_ = std::make_unique<EditorContext>(EditorContext{state_, *host_, capture_, macro_});
    // The capture fonts are read once, from the editor's "Font" section.
    LoadCaptureFonts(capture_, QSettingsProfileStore(QString::fromUtf8(kAppTitle)), glyphs_);
    setFont(TemplateFont());
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not
    // reset the status text as the pointer crosses the form.
    setMouseTracking(true);
    // The order matters: BuildForm registers the controls, the two wiring steps look them up by
    // id, and SyncControls fills them from the state.
    BuildForm();
    WireOperations();
    WireMacroControls();
    SyncControls();
}

CReelcraftView::~CReelcraftView() = default;

void CReelcraftView::BuildForm() {
    setMinimumSize(Units().Size(kFormWidthDu, kFormHeightDu));
    // The callback makes the control for a Custom row. The grid is the only such row in kForm, so
    // the row itself is not examined.
    Build(kForm, [this](const FormRow&, QRect pixels, QWidget* parent) {
        // The grid keeps its own size: 48 x 32 dots at a 6-pixel pitch.
        grid_ = new DotGridWidget(state_, parent);
        // Only the row's position is used. The grid comes to 48 x 6 = 288 by 32 x 6 = 192 pixels,
        // whatever size the template gives.
        grid_->move(pixels.topLeft());
        return grid_;
    });
    buffers_ = new QButtonGroup(this);
    buffers_->setExclusive(true);
    // The control ids double as button ids, so idClicked delivers kIdSelect1 to kIdSelect3
    // directly.
    for (int id : {kIdSelect1, kIdSelect2, kIdSelect3})
        buffers_->addButton(Get<QPushButton>(id), id);

    const PictureItem pictures[] = {
        {kIdPreview, QRect(QPoint(780, 69), QPoint(922, 211)), "TEST"},
        {kIdGoLast, QRect(QPoint(350, 249), QPoint(365, 266)), "最終"},
        {kIdGoFirst, QRect(QPoint(110, 249), QPoint(125, 266)), "最初"},
    };
    for (const PictureItem& item : pictures) {
        PictureButton* button = nullptr;
        if (item.id == kIdPreview)
            button = new PictureButton(PreviewButtonImage(false), PreviewButtonImage(true), this);
        else if (item.id == kIdGoLast)
            button = new PictureButton(GoLastButtonImage(false), GoLastButtonImage(true), this);
        else
            button = new PictureButton(GoFirstButtonImage(false), GoFirstButtonImage(true), this);
        button->setGeometry(item.rect);
        button->setAccessibleName(Text(item.name));
        // From here Get finds the picture button by id like a template control. The connections
        // below and in WireOperations depend on it.
        Register(button, item.id);
    }

    BuildPreviewSpeed();

    nav_ = Get<QScrollBar>(kIdNavScroll);
    nav_->setPageStep(5);
    // This signal comes after the slider position has moved but before the value follows, which
    // lets OnNavAction overrule the position.
    connect(nav_, &QScrollBar::actionTriggered, this, &CReelcraftView::OnNavAction);
    connect(nav_, &QScrollBar::sliderReleased, this, &CReelcraftView::OnNavReleased);

    // idClicked reports user clicks only. SyncControls checks the active button from code, and
    // that does not select the buffer again.
    connect(buffers_, &QButtonGroup::idClicked, this, [this](int id) {
        SelectBuffer(state_, *host_, id == kIdSelect1 ? 0 : id == kIdSelect2 ? 1 : 2);
        SyncControls();
    });
    connect(Get<QAbstractButton>(kIdGoFirst), &QAbstractButton::clicked, this, [this] {
        GoFirst(state_, *host_);
        SyncControls();
    });
    connect(Get<QAbstractButton>(kIdGoLast), &QAbstractButton::clicked, this, [this] {
        GoLast(state_, *host_);
        SyncControls();
    });
    connect(Get<QAbstractButton>(kIdPreview), &QAbstractButton::clicked, this,
            [this] { TogglePreview(state_, *host_); });

    connect(grid_, &DotGridWidget::MousePressed, this, &CReelcraftView::OnGridPress);
    connect(grid_, &DotGridWidget::MouseMoved, this, &CReelcraftView::OnGridMove);
    connect(grid_, &DotGridWidget::MouseReleased, this, &CReelcraftView::OnGridRelease);
}

// Beside TEST: how long each screen shows, the board's step unless changed;
// kept in the editor's settings.
void CReelcraftView::BuildPreviewSpeed() {
    const QString key = QStringLiteral("Preview/StepTime");
    QSettingsProfileStore settings(QString::fromUtf8(kAppTitle));
    bool ok = false;
    int ms = settings.Value(key).toInt(&ok);
    // A missing, unreadable or out-of-range time becomes the default; it is not clamped to the
    // nearer limit.
    if (!ok || ms < kMinPreviewPeriodMs || ms > kMaxPreviewPeriodMs) ms = kPreviewPeriodMs;
    auto* label = new QLabel(QString::fromUtf8("１枚の時間"), this);
    label->setGeometry(780, 218, 66, 22);
    auto* speed = new QSpinBox(this);
    speed->setObjectName(QStringLiteral("previewStep"));
    speed->setRange(kMinPreviewPeriodMs, kMaxPreviewPeriodMs);
    speed->setSuffix(QStringLiteral(" ms"));
    // Set before the connection below, so showing the stored time does not write it back. For the
    // same reason the host is given the period separately.
    speed->setValue(ms);
    speed->setGeometry(848, 216, 75, 24);
    label->setBuddy(speed);
    speed->setAccessibleName(QString::fromUtf8("TEST の１枚の時間"));
    host_->SetPreviewPeriod(ms);
    // Takes effect and is saved at every change. The store is opened anew because the local one is
    // gone by then, and key is captured by copy for the same reason.
    connect(speed, &QSpinBox::valueChanged, this, [this, key](int value) {
        host_->SetPreviewPeriod(value);
        QSettingsProfileStore(QString::fromUtf8(kAppTitle)).SetValue(key, value);
    });
}

// The far edges are left + width and top + height. QRect::right() and bottom() would be one less:
// for left 10 and width 288, right() is 297 and this gives 298.
GridRect CReelcraftView::GridRectInView() const {
    const QRect r = grid_->geometry();
    return {r.left(), r.top(), r.left() + kGridWidth, r.top() + kGridHeight};
}

// Copies the state into the controls, one way. Handlers change the state and then call this, so a
// control is not the place to keep a value. Setting a line edit's text from code does not emit
// textEdited, so the typing handlers stay quiet.
void CReelcraftView::SyncControls() {
    auto setNumber = [this](int id, int value) {
        Get<QLineEdit>(id)->setText(QString::number(value));
    };
    setNumber(kIdCurrentScreen, state_.shownCurrent);
    const int counts[] = {kIdCount1, kIdCount2, kIdCount3};
    const int remembered[] = {kIdRemembered1, kIdRemembered2, kIdRemembered3};
    const int radios[] = {kIdSelect1, kIdSelect2, kIdSelect3};
    for (int b = 0; b < kEditorBufferCount; ++b) {
        setNumber(counts[b], state_.buffers[b].shownCount);
        setNumber(remembered[b], state_.buffers[b].remembered);
    }
    buffers_->button(radios[state_.active])->setChecked(true);
    // Keeps the scroll bar from announcing a refresh as if the user had scrolled.
    const QSignalBlocker block(nav_);
    // The range goes first because setValue clamps to the current one: moving from a maximum of 10
    // to 20 with position 15 would otherwise stop at 10.
    nav_->setRange(1, state_.navMax);
    nav_->setValue(state_.navPos);
    SyncMacro();
    ShowModified();
    if (state_.active != shownActive_) {
        // Recorded before the signal, so a slot that calls SyncControls again does not cause a
        // second one.
        shownActive_ = state_.active;
        emit ActiveBufferChanged(shownActive_);
    }
    emit Synced();
}

void CReelcraftView::ShowModified() {
    // The operations mark the flag as they change screens; what counts is
    // whether the file would change, which undo and buffer switches change too.
    state_.modified = history_.SaveWouldChange(state_);
    // ModifiedChanged goes out only when the answer flips, so this may be called after every
    // painted dot.
    if (state_.modified == shownModified_) return;
    shownModified_ = state_.modified;
    emit ModifiedChanged(shownModified_);
}

// The history is reset after the screens are in place, making them its starting point.
// SyncControls comes after that because it compares the state with the history.
void CReelcraftView::OnInitialUpdate(const AniDocument& doc) {
    InitialUpdate(state_, *host_, doc);
    history_.Reset(state_);
    SyncControls();
    emit HistoryChanged();
}

// Closes the step opened by history_.Begin. Callers must finish changing the state first.
// HistoryChanged is emitted even if the step changed nothing.
void CReelcraftView::EndEdit() {
    history_.Commit(state_);
    emit HistoryChanged();
}

// The grid's own events come in grid coordinates; the view's are moved there,
// so both go through the same hit test.
void CReelcraftView::OnGridPress(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const GridRect grid;
    const bool lit = event->button() == Qt::LeftButton;
    // Other buttons leave here, before the preview, the history or the cursor is touched.
    if (!lit && event->button() != Qt::RightButton) return;
    // With any other tool, the press is handled wholly by the tool code, including its own history
    // step.
    if (tools_.tool != DrawTool::Freehand) return OnToolPress(p, lit);
    state_.previewOffset = 0;
    if (InsideGrid(grid, p.x(), p.y())) grid_->setCursor(lit ? PenCursor() : EraserCursor());
    history_.Begin(state_);  // the stroke is one step, ended by the release
    // The dot changes on the press itself, which is why Begin comes before it. When this returns
    // false, painting_ stays off and later moves only update the status text.
    if (PaintButtonDown(state_, grid, p.x(), p.y(), lit)) {
        painting_ = true;
        // A press repaints just the cell it touched.
        grid_->RepaintCell(state_.lastCell);
        ShowModified();
    }
}

void CReelcraftView::OnGridMove(QMouseEvent* event) {
    const GridRect grid;
    int x = event->position().toPoint().x();
    int y = event->position().toPoint().y();
    if (painting_) {
        // The pointer stays inside the grid while painting.
        const int rawX = x, rawY = y;
        ClampToPaintArea(grid, x, y);
        // The real pointer is pulled back only when clamping changed the position, and only on
        // X11; elsewhere just the coordinates are clamped.
        if ((x != rawX || y != rawY) && QGuiApplication::platformName() == QLatin1String("xcb"))
            QCursor::setPos(grid_->mapToGlobal(QPoint(x, y)));
    }
    emit StatusText(QString::fromStdString(GridStatusText(grid, x, y)));
    if (!InsideGrid(grid, x, y)) emit MirrorRequested();
    // An active tool takes the drag, so freehand painting below does not see it.
    if (tools_.Active()) return OnToolMove(QPoint(x, y));
    if (!painting_) return;
    // Read from the buttons held now, not from the one that began the stroke, so pen and eraser
    // can change in mid-stroke.
    const MoveKeys keys = KeysOf(event);
    if (InsideGrid(grid, x, y)) {
        if (keys == MoveKeys::LeftOnly) grid_->setCursor(PenCursor());
        if (keys == MoveKeys::RightOnly) grid_->setCursor(EraserCursor());
    }
    if (PaintMove(state_, grid, x, y, keys)) {
        grid_->update();
        ShowModified();
    }
}

void CReelcraftView::OnGridRelease(QMouseEvent* event) {
    // Either button's release ends painting, as it releases the mouse.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    // Tools end their step in OnToolRelease, so the freehand ending below is skipped.
    if (tools_.Active()) return OnToolRelease();
    painting_ = false;
    grid_->unsetCursor();
    // Committed after painting_ is cleared, so the whole stroke from press to release is a single
    // undo step.
    EndEdit();
    ShowModified();
}

void CReelcraftView::OnToolPress(QPoint at, bool lit) {
    const GridRect grid;
    const auto cell =
        InsideGrid(grid, at.x(), at.y()) ? CellAt(grid, at.x(), at.y()) : std::nullopt;
    // A press outside the grid opens no history step.
    if (!cell) return;
    history_.Begin(state_);  // one step, ended by the release (a fill ends at once)
    // Press says whether the tool goes on with a drag. If not, its work is already done and the
    // step is closed below without waiting for the release.
    const bool holds = tools_.Press(state_, *cell, lit);
    grid_->SetSelection(tools_.selection);
    grid_->update();
    ShowModified();
    if (!holds) {
        EndEdit();
        SyncControls();
    }
}

void CReelcraftView::OnToolMove(QPoint at) {
    const GridRect grid;
    int x = at.x(), y = at.y();
    // A drag past the edge goes on along the edge cells instead of stopping.
    ClampToPaintArea(grid, x, y);
    const auto cell = CellAt(grid, x, y);
    // False means the move changed nothing to show, so the redraw and the modified check are
    // skipped.
    if (cell && tools_.Move(state_, *cell)) {
        grid_->SetSelection(tools_.selection);
        grid_->update();
        ShowModified();
    }
}

void CReelcraftView::OnToolRelease() {
    // Release may still change screens or the selection, so it must come before EndEdit; otherwise
    // that change would fall outside the undo step.
    tools_.Release(state_);
    grid_->SetSelection(tools_.selection);
    grid_->update();
    EndEdit();
    SyncControls();
}

void CReelcraftView::mousePressEvent(QMouseEvent* event) {
    // A click anywhere on the form restarts a running preview from the current screen.
    state_.previewOffset = 0;
    QWidget::mousePressEvent(event);
}

void CReelcraftView::mouseMoveEvent(QMouseEvent* event) {
    emit StatusText(QString::fromUtf8(kStatusReady));
    // Lets whoever listens bring the document's copy up to date once the pointer has left the grid
    // for the form.
    emit MirrorRequested();
    QWidget::mouseMoveEvent(event);
}

void CReelcraftView::mouseReleaseEvent(QMouseEvent* event) { QWidget::mouseReleaseEvent(event); }

void CReelcraftView::OnNavAction(int action) {
    // Actions not listed below, such as jumps to either end, pass as a plain end of scroll.
    NavAction nav = NavAction::EndScroll;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            nav = NavAction::LineLeft;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            nav = NavAction::LineRight;
            break;
        case QAbstractSlider::SliderPageStepSub:
            nav = NavAction::PageLeft;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            nav = NavAction::PageRight;
            break;
        case QAbstractSlider::SliderMove:
            nav = NavAction::ThumbTrack;
            break;
        default:
            break;
    }
    // The slider position already includes the step just made, while value() would still be the
    // old one.
    HandleNavigate(*ctx_, nav, nav_->sliderPosition());
    // Every scroll action ends with an end-of-scroll message.
    Navigate(state_, *host_, NavAction::EndScroll);
    // The state has the last word: Qt copies the slider position into the value after this slot
    // returns, so it is set to navPos here.
    nav_->setSliderPosition(state_.navPos);
    SyncControls();
}

// Ends a drag of the thumb: the final position is reported first, then the end of the scroll.
void CReelcraftView::OnNavReleased() {
    Navigate(state_, *host_, NavAction::ThumbPosition);
    Navigate(state_, *host_, NavAction::EndScroll);
    SyncControls();
}

// Wraps one coded operation as one undo step. Begin must see the screens before the change and
// EndEdit after it. The controls and the grid are refreshed last, from the finished state.
void CReelcraftView::Run(MacroCode code) {
    history_.Begin(state_);
    HandleOperation(*ctx_, code);
    EndEdit();
    SyncControls();
    grid_->update();
}

// The same bracket as Run for work that is an ordinary call and not a MacroCode. The call runs
// before this returns, so its lambda may capture locals by reference.
void CReelcraftView::Then(const std::function<void()>& call) {
    history_.Begin(state_);
    call();
    EndEdit();
    SyncControls();
    grid_->update();
}

void CReelcraftView::WireOperations() {
    const std::pair<int, MacroCode> buttons[] = {
        {kIdButton1, MacroCode::ScrollUp},        {kIdButton2, MacroCode::ScrollDown},
        {kIdButton3, MacroCode::ReverseOrder},    {kIdButton4, MacroCode::ScrollLeft},
        {kIdButton5, MacroCode::ScrollRight},     {kIdButton6, MacroCode::CopyToAll},
        {kIdOption1, MacroCode::CurtainOpen},     {kIdOption2, MacroCode::CurtainClose},
        {kIdOption3, MacroCode::SplitOpen},       {kIdOption4, MacroCode::SplitClose},
        {kIdOption5, MacroCode::RotateUpper16},   {kIdOption6, MacroCode::RotateLower16},
        {kIdShiftLeft16, MacroCode::ShiftLeft16}, {kIdShiftRight16, MacroCode::ShiftRight16},
        {kIdGoFirst, MacroCode::GoFirst},         {kIdGoLast, MacroCode::GoLast},
        {kIdCapture16, MacroCode::Capture16},     {kIdCapture32, MacroCode::Capture32},
    };
    // The code is copied into the lambda, since the table is local and gone by the time a button
    // is clicked.
    for (const auto& [id, code] : buttons)
        connect(Get<QAbstractButton>(id), &QAbstractButton::clicked, this,
                [this, code = code] { Run(code); });
    connect(Get<QAbstractButton>(kIdReset), &QAbstractButton::clicked, this,
            [this] { Then([this] { ResetEditor(state_, *host_); }); });

    // The two small scroll bars are plain arrows: only their line steps shift,
    // and every message marks the document modified.
    for (int id : {kIdShiftHorizontal, kIdShiftVertical}) {
        auto* bar = Get<QScrollBar>(id);
        // Resting at 1 in 0 to 2 leaves one step free each way, so both arrows keep working. Each
        // use is followed by a return to 1.
        bar->setRange(0, 2);
        bar->setValue(1);
        // Captures bar and id by copy: two connections keep copies of it long after this loop has
        // ended.
        auto handle = [this, bar, id](ShiftBarMessage message) {
            Then([&] {
                if (id == kIdShiftVertical)
                    HandleVerticalShiftBar(*ctx_, message);
                else
                    HandleHorizontalShiftBar(*ctx_, message);
            });
            const QSignalBlocker block(bar);
            // The action has moved the slider position but not yet the value, so both are put
            // back. Left at 0 or 2, the bar could not step further that way.
            bar->setSliderPosition(1);
            bar->setValue(1);
        };
        connect(bar, &QScrollBar::actionTriggered, this, [handle](int action) {
            // Page steps and thumb moves become Other, which is still passed on and not dropped.
            handle(action == QAbstractSlider::SliderSingleStepSub   ? ShiftBarMessage::LineBack
                   : action == QAbstractSlider::SliderSingleStepAdd ? ShiftBarMessage::LineForward
                                                                    : ShiftBarMessage::Other);
        });
        connect(bar, &QScrollBar::sliderReleased, this,
                [handle] { handle(ShiftBarMessage::Other); });
    }

    WireCaptureText(kIdText16, &CaptureState::text16, kCapture16MaxBytes);
    WireCaptureText(kIdText32, &CaptureState::text32, kCapture32MaxBytes);
}

// The member pointer picks which capture text the field feeds, so both fields share this code.
void CReelcraftView::WireCaptureText(int id, std::string CaptureState::*text, int maxBytes) {
    auto* edit = Get<QLineEdit>(id);
    connect(edit, &QLineEdit::textEdited, this, [this, edit, text, maxBytes](const QString& typed) {
        // The field holds at most maxBytes cp932 bytes: a longer text is cut
        // back and the limit told.
        const QString kept = CutToCp932Bytes(typed, maxBytes, &(capture_.*text));
        const bool cut = kept != typed;
        if (cut) {
            // Corrected before the warning, which blocks: the field behind the message already
            // shows the text that was kept.
            edit->setText(kept);
            host_->ShowWarning(CaptureTextLimitMessage(maxBytes), kAppTitle);
        }
    });
}

void CReelcraftView::WireMacroControls() {
    auto button = [this](int id) { return Get<QAbstractButton>(id); };
    auto list = Get<QListWidget>(kIdMacroList);
    // toggled also fires when code changes the button, so SyncMacro blocks its signals while
    // setting it.
    connect(button(kIdMacroRecord), &QAbstractButton::toggled, this,
            [this](bool on) { macro_.record = on; });
    // The whole playback runs inside one Then, so its changes to the screens form one step of the
    // history.
    connect(button(kIdMacroStart), &QAbstractButton::clicked, this,
            [this] { Then([this] { PlayMacro(*ctx_); }); });
    connect(button(kIdMacroClear), &QAbstractButton::clicked, this,
            [this] { Then([this] { MacroClear(macro_); }); });
    connect(button(kIdMacroSave), &QAbstractButton::clicked, this,
            [this] { Then([this] { SaveMacroFile(*ctx_); }); });
    connect(button(kIdMacroLoad), &QAbstractButton::clicked, this,
            [this] { Then([this] { LoadMacroFile(*ctx_); }); });
    connect(button(kIdMacroIns), &QAbstractButton::clicked, this,
            [this] { Then([this] { MacroInsert(macro_); }); });
    connect(button(kIdMacroDel), &QAbstractButton::clicked, this,
            [this] { Then([this] { MacroDelete(macro_); }); });
    connect(button(kIdMacroExport), &QAbstractButton::clicked, this,
            [this] { Then([this] { ExportMacroList(*ctx_); }); });
    connect(button(kIdOptimize), &QAbstractButton::clicked, this,
            [this] { Then([this] { OptimizeMacro(macro_); }); });
    // clicked, unlike toggled, is not emitted by setChecked, so SyncMacro can set this button
    // without running MacroBreak. The flag is stored first because MacroBreak gets only macro_ to
    // work from.
    connect(button(kIdMacroBreak), &QAbstractButton::clicked, this, [this](bool on) {
        Then([this, on] {
            macro_.breakFlag = on;
            MacroBreak(macro_);
        });
    });
    // Row -1 means that no row is selected.
    connect(list, &QListWidget::currentRowChanged, this,
            [this](int row) { macro_.selectedRow = row; });
    // The break count may be typed; the step count is only shown.
    for (int id : {kIdStepCount, kIdBreakCount}) {
        auto* edit = Get<QLineEdit>(id);
        edit->setValidator(new QIntValidator(edit));
    }
    // Text that is not a number, such as an empty field, counts as 0, and the next SyncMacro
    // writes that 0 into the field.
    connect(Get<QLineEdit>(kIdBreakCount), &QLineEdit::textEdited, this,
            [this](const QString& t) { macro_.breakCount = t.toInt(); });
}

void CReelcraftView::SyncMacro() {
    auto* list = Get<QListWidget>(kIdMacroList);
    // Clearing the list moves its current row. Without the blocker, currentRowChanged would
    // overwrite macro_.selectedRow before it is restored below.
    const QSignalBlocker block(list);
    QStringList rows;
    for (const std::string& r : macro_.rows) rows << QString::fromStdString(r);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    // The rows are rebuilt only when they differ, because this runs on every SyncControls, preview
    // ticks included.
    if (rows != shown) {
        list->clear();
        list->addItems(rows);
    }
    list->setCurrentRow(macro_.selectedRow);
    // item() returns null for a row outside the list, so a selection of -1 or past the end is not
    // scrolled to.
    if (macro_.selectedRow >= 0 && macro_.selectedRow < list->count())
        list->scrollToItem(list->item(macro_.selectedRow));
    Get<QLineEdit>(kIdStepCount)->setText(QString::number(macro_.stepCount));
    Get<QLineEdit>(kIdBreakCount)->setText(QString::number(macro_.breakCount));
    const QSignalBlocker blockRecord(Control(kIdMacroRecord));
    Get<QAbstractButton>(kIdMacroRecord)->setChecked(macro_.record);
    Get<QAbstractButton>(kIdMacroBreak)->setChecked(macro_.breakFlag);
    // Insert mode leaves only the editing operations, the list and "MacroBreak".
    const bool enabled = !InInsertMode(macro_);
    // The list and kIdMacroBreak are left out on purpose: they must stay usable while inserting.
    for (int id : {kIdMacroStart, kIdMacroSave, kIdMacroRecord, kIdMacroLoad, kIdMacroIns,
                   kIdMacroDel, kIdMacroClear, kIdMacroExport, kIdOptimize})
        Control(id)->setEnabled(enabled);
    for (const auto& [id, text] :
         {std::pair{kIdText16, &capture_.text16}, std::pair{kIdText32, &capture_.text32}}) {
        auto* edit = Get<QLineEdit>(id);
        const QString value = QStringFromCp932(*text);
        // Equal text is left alone, since setText would move the cursor to the end while the user
        // is typing.
        if (edit->text() != value) edit->setText(value);
    }
}

// SHIFT picks the second code of a pair, often the one that reaches to the end: EditCut runs
// CutScreen, or CutToEnd with SHIFT. Commands with a MacroCode go through Run, the others through
// Then, so both kinds get a history step and a refresh.
void CReelcraftView::OnCommand(EditorCommand id, bool shift) {
    auto pick = [shift](MacroCode plain, MacroCode withShift) { return shift ? withShift : plain; };
    switch (id) {
        case EditorCommand::EditCut:
            return Run(pick(MacroCode::CutScreen, MacroCode::CutToEnd));
        case EditorCommand::EditCopy:
            return Run(pick(MacroCode::CopyScreen, MacroCode::CopyToEnd));
        case EditorCommand::EditPaste:
            return Run(pick(MacroCode::PasteScreen, MacroCode::PasteAll));
        case EditorCommand::InvertScreen:
            return Run(pick(MacroCode::InvertScreen, MacroCode::InvertToEnd));
        case EditorCommand::InsertScreen:
            return Run(pick(MacroCode::InsertScreen, MacroCode::AppendScreen));
        case EditorCommand::DeleteScreen:
            return Run(pick(MacroCode::DeleteScreen, MacroCode::DropLastScreen));
        case EditorCommand::AndCompose:
            return Run(pick(MacroCode::AndCompose, MacroCode::AndComposeToEnd));
        case EditorCommand::OrCompose:
            return Run(pick(MacroCode::OrCompose, MacroCode::OrComposeToEnd));
        case EditorCommand::ImportBitmap:
            return Run(MacroCode::ImportBitmap);
        case EditorCommand::ImportGif:
            return Then([this] { GifImportCommand(state_, *host_); });
        case EditorCommand::ExportBitmap:
            return Then([this] { ExportBitmap(state_, *host_, macro_); });
        case EditorCommand::CaptureFont16:
            return Then([this] { ChooseCaptureFont16(*host_, capture_); });
        case EditorCommand::CaptureFont32:
            return Then([this] { ChooseCaptureFont32(*host_, capture_); });
        default:
            // Other ids are ignored here, with no history step opened.
            return;
    }
}

// A tick opens no history step. SyncControls then shows whatever the tick changed in the state.
void CReelcraftView::OnPreviewTick() {
    PreviewTick(state_, *host_);
    SyncControls();
}

}  // namespace glint
