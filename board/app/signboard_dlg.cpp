// SPDX-License-Identifier: MIT
#include "signboard_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <cstdio>

#include "clock_display.h"
#include "comment_display.h"
#include "content_folder.h"
#include "dialog_units.h"
#include "display_settings.h"
#include "log_categories.h"
#include "log_line.h"
#include "mode_select_dlg.h"
#include "open_settings.h"
#include "panel_presenter.h"
#include "program_command_line.h"
#include "qsettings_profile_store.h"
#include "settings_rules.h"
#include "text_file.h"
#include "web_settings.h"

namespace glint {
namespace {

constexpr int kFirstFrameWaitMs = 500;
constexpr int kProgrammeStepWaitMs = 50;

}  // namespace

CSignboardDlg::CSignboardDlg(ProfileStore& store, Clock& clock, Options options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      options_(std::move(options)),
      host_(
          this, [this](bool erase) { Repaint(erase); }, [this] { return board_.flags.Closing; }),
      board_(host_, clock, store),
      panel_(*this, board_, [this] { return PaintsCommentKind(); }),
      sequencer_(board_),
      sequencerTimer_(this),
      schedulePlayer_(board_),
      schedulePlayerTimer_(this),
      notifications_(board_, [this](const NotificationEvent& e) { emit notificationChanged(e); }),
      notificationTimer_(this),
      programme_(board_, sequencer_, schedulePlayer_, notifications_) {
    setWindowTitle(QStringLiteral("Glint_board"));
    // Every pixel is painted from the framebuffer; Qt need not clear anything.
    setAttribute(Qt::WA_OpaquePaintEvent);
    board_.systemWindowColour = QApplication::palette().color(QPalette::Base).rgb() & 0xFFFFFF;
    host_.SetNoWindows(options_.noWindows || options_.headless);
    board_.folder = QFile::encodeName(options_.folder).toStdString();
    if (options_.port) board_.settings.PortNumber = *options_.port;
    connect(&host_, &QtBoardHost::ScheduleTimerFired, this, &CSignboardDlg::OnScheduleTimer);
    connect(&host_, &QtBoardHost::ClockTimerFired, this, &CSignboardDlg::OnClockTimer);
    // The settings dialog; a new port replaces the listener at once (server
    // mode only). When the new port cannot be opened the old listener goes on
    // and its port stays stored; that is told after the settings are stored.
    host_.SetSettingsDialog([this] {
        OpenSettingsDialog(
            this, board_,
            {.replaceListener = [this](const ListenerSettings& l) { return ReplaceListener(l); },
             .changeFolder = [this](const QString& f) { ChangeFolder(f); },
             .webUrl = webUrl_,
             .newWebPassword = newWebPassword_});
    });
}

bool CSignboardDlg::ReplaceListener(const ListenerSettings& settings) {
    if (listener_.replace) return listener_.replace(settings);
    TellAllowList(settings.allowFrom);
    return true;
}

void CSignboardDlg::Reload(const std::optional<QString>& folder) {
    if (finished_ || board_.flags.Closing) return;
    std::string line = "reloaded the settings";
    if (auto* file = dynamic_cast<QSettingsProfileStore*>(&board_.store)) {
        line += " of " + QFile::encodeName(file->FileName()).toStdString();
        if (!file->Reload()) line += " (unreadable: kept as they were)";
    }
    std::vector<std::string> refused;
    const SettingsForm form = ReloadedSettingsForm(board_, LoadSettings(board_.store), refused);
    ApplySettings(board_, form, [this](const ListenerSettings& l) { return ReplaceListener(l); });
    if (folder && QFileInfo(*folder).isDir()) {
        const std::string now = QFile::encodeName(QDir(*folder).absolutePath()).toStdString();
        if (now != board_.folder) line += ", folder " + now;
        board_.folder = now;
    } else if (folder) {
        line += ", folder " + QFile::encodeName(*folder).toStdString() + " missing: kept " +
                board_.folder;
    }
    // A file still missing is news after a reload.
    board_.fileNotices = {};
    if (!refused.empty()) {
        line += "; refused, old values kept:";
        for (const std::string& r : refused) line += " " + r;
    }
    if (refused.empty())
        qCInfo(lcBoard).noquote() << QString::fromStdString(line);
    else
        qCWarning(lcBoard).noquote() << QString::fromStdString(line);
}

CSignboardDlg::~CSignboardDlg() {
    notificationTimer_.Stop();
    sequencerTimer_.Stop();
    schedulePlayerTimer_.Stop();
}

void CSignboardDlg::Start() {
    const DisplaySettings& s = board_.settings;
    board_.SetStripColour(DotStripMain, s.commentcolor_d, UnlitColour);
    board_.SetStripColour(DotStripMain, s.commentcolor_e, LitColour);
    board_.SetStripColour(DotStripMain, s.commentcolor_b, BackgroundColour);
    if (!options_.headless) {
        panel_.SetFitted(options_.fit || options_.window);
        Place();
        // The fixed origin is measured in the template font while the window
        // system maps the window; the window's first paint comes after it.
        WaitForFonts();
        panel_.SetFixedOrigin(DialogUnits(TemplateFont()).Point(kPanelGroupX, kPanelGroupY));
        // The panel is on screen before the fonts are opened (the font files
        // take milliseconds), so the board shows itself at once; no text is
        // drawn before the mode starts.
        ShowFirstFrame();
    }
    WaitForFonts();
    if (options_.glyphs) board_.CreateFonts(*options_.glyphs);

    StartRunMode(ChooseRunMode());
    started_ = true;
    if (closeDeferred_) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CSignboardDlg::WaitForFonts() {
    if (options_.fonts) options_.fonts->Wait();
}

void CSignboardDlg::ShowFirstFrame() {
    // Bounded: a window the window system never exposes must not stop the
    // start. User input waits for the mode to run.
    QElapsedTimer waited;
    waited.start();
    while (!painted_ && isVisible() && waited.elapsed() < kFirstFrameWaitMs)
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents,
            int(kFirstFrameWaitMs - waited.elapsed()));
    if (painted_) SendPaintedNow();
}

void CSignboardDlg::Place() {
    // Where the panel goes straight onto an X11 window, the window paints on
    // screen too: Qt keeps no window-sized image for it, and the first frame
    // is the server's fill and copies rather than an image that size made,
    // drawn and sent.
    if (X11PanelWanted()) setAttribute(Qt::WA_PaintOnScreen);
    if (options_.geometry) {
        setGeometry(*options_.geometry);
        show();
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* target = options_.screen >= 0 && options_.screen < screens.size()
                          ? screens[options_.screen]
                          : QGuiApplication::primaryScreen();
    if (target) setScreen(target);
    if (options_.window) {
        // A window to move and resize on a desk; never smaller than the
        // smallest panel.
        setWindowFlags(Qt::Window);
        const PanelGeometry smallest = FittedPanelGeometry(0, 0);
        setMinimumSize(smallest.width, smallest.height);
        QRect frame(QPoint(), options_.window->expandedTo(minimumSize()));
        if (target) frame.moveCenter(target->availableGeometry().center());
        setGeometry(frame);
        show();
        return;
    }
    // Full screen, above the desktop's panels (X11 and Wayland alike); the
    // geometry covers the screen even where no window manager acts on it.
    if (target) setGeometry(target->geometry());
    showFullScreen();
}

RunMode CSignboardDlg::ChooseRunMode() {
    if (options_.mode) return *options_.mode;
    return RunModeFromStored(ChooseStoredRunMode());
}

int32_t CSignboardDlg::ChooseStoredRunMode() {
    DisplaySettings& s = board_.settings;
    // Nobody could answer the dialog: the stored mode, as if it were cancelled.
    if (s.Start && host_.NoWindows()) return s.Schedule;
    if (s.Start) {
        CModeSelectDlg dialog(s.Schedule, true, this);
        if (dialog.exec() == QDialog::Accepted) {
            {
                ProfileWriteBatch batch(board_.store);
                board_.store.WriteInt(kSectionData, "Schedule", dialog.Mode());
                board_.store.WriteInt(kSectionData, "Start", dialog.ShowAtStart() ? 1 : 0);
            }
            board_.WarnIfSettingsNotSaved();
            s.Start = dialog.ShowAtStart() ? 1 : 0;
            return dialog.Mode();
        }
        return s.Schedule;
    }
    // The mode may have been stored since the settings were loaded.
    return board_.store.GetInt(kSectionData, "Schedule", kStoredNormalMode);
}

void CSignboardDlg::StartRunMode(RunMode mode) {
    RunFlags& f = board_.flags;
    f.mode = mode;
    qCInfo(lcBoard).noquote() << QString::fromStdString(
        std::string("started in ") + RunModeName(mode) + " mode, folder " +
        (board_.folder.empty() ? QDir::currentPath().toStdString() : board_.folder));

    if (mode == RunMode::Schedule) {
        f.ScheduleActive = true;
        host_.StartScheduleTimer();
        f.Paused = true;  // the normal-mode sequencer never runs in this mode
    } else if (mode == RunMode::Server) {
        StartServer();
        f.serverScroll = ServerScroll::Running;
    } else if (board_.settings.Clock) {
        f.ClockActive = true;
        host_.ShowCursor(false);
        OnClockTimer();
        host_.StartClockTimer();
        return;  // the cursor is hidden already
    } else {
        // DisplayKind and ScrollPos are still 0: the comment scrolls in from
        // its blank lead-in.
        LoadStartupComment(board_);
        StartSequencer();
    }
    host_.ShowCursor(false);
    emit modeStarted();
}

void CSignboardDlg::SwitchMode(RunMode mode) {
    if (finished_ || board_.flags.Closing) return;
    const int32_t stored = mode == RunMode::Normal     ? kStoredNormalMode
                           : mode == RunMode::Schedule ? kStoredScheduleMode
                                                       : kStoredServerMode;
    {
        ProfileWriteBatch batch(board_.store);
        board_.store.WriteInt(kSectionData, "Schedule", stored);
    }
    board_.WarnIfSettingsNotSaved();
    board_.settings.Schedule = stored;
    QMetaObject::invokeMethod(
        this, [this, mode] { SwitchModeNow(mode); }, Qt::QueuedConnection);
}

void CSignboardDlg::SwitchModeNow(RunMode mode) {
    if (finished_ || board_.flags.Closing || mode == board_.flags.mode) return;
    // A step waiting in a message box must return before its machine stops.
    for (const StepTimer* t :
         {&sequencerTimer_, &schedulePlayerTimer_, &serverTimer_, &notificationTimer_})
        if (t->InStep()) {
            QTimer::singleShot(kProgrammeStepWaitMs, this, [this, mode] { SwitchModeNow(mode); });
            return;
        }
    StopRunMode();
    StartRunMode(mode);
}

void CSignboardDlg::StopRunMode() {
    RunFlags& f = board_.flags;
    // What a notification covered belongs to the old mode: given back, then gone.
    notifications_.DismissAll();
    notifications_.Step();
    notificationTimer_.Stop();
    programme_.DisplayOn();
    programme_.Resume();
    host_.StopScheduleTimer();
    host_.StopClockTimer();
    f.ScheduleActive = false;
    f.SchedulePlaying = false;
    f.ClockActive = false;
    f.Paused = false;
    sequencerTimer_.Stop();
    sequencer_.Stop();
    schedulePlayerTimer_.Stop();
    schedulePlayer_.Stop();
    serverTimer_.Stop();
    if (server_) {
        emit modeStopping();  // its port closes
        server_->FinishForClose();
        delete server_;
        server_ = nullptr;
    }
    f.serverScroll = ServerScroll::Ended;
    DisplayState& d = board_.display;
    ClearColumnStore(d);
    d.DisplayKind = Kind::Comment;
    d.ScrollPos = 0;
    board_.Repaint();
    SyncPanel();
}

size_t CSignboardDlg::ClearQueue() { return server_ ? server_->DropSourceCommands() : 0; }

void CSignboardDlg::OnScheduleTimer() {
    if (ScheduleTick(board_, schedulePlayer_))
        schedulePlayerTimer_.Start([this] { return schedulePlayer_.Step(); });
}

void CSignboardDlg::OnClockTimer() { ShowClock(board_); }

// Only while none runs; the first step follows at once.
void CSignboardDlg::StartSequencer() {
    if (sequencer_.Start()) sequencerTimer_.Start([this] { return sequencer_.Step(); });
}

NotificationReceipt CSignboardDlg::Notify(Notification notification) {
    NotificationReceipt receipt = notifications_.Submit(std::move(notification));
    // At once: an alert replaces the one on show from its next step.
    if (receipt.Taken()) StepNotificationsNow();
    return receipt;
}

bool CSignboardDlg::Dismiss(const std::string& id) {
    const Notification* shown = notifications_.Current();
    if (id.empty() && !shown) return false;
    // A copy: the one on show goes while it is dismissed.
    const std::string which = id.empty() ? shown->id : id;
    if (!notifications_.Dismiss(which)) return false;
    StepNotificationsNow();
    return true;
}

size_t CSignboardDlg::DismissAll() {
    const size_t count = notifications_.DismissAll();
    if (count > 0) StepNotificationsNow();
    return count;
}

void CSignboardDlg::StepNotificationsNow() {
    if (finished_) return;
    notificationTimer_.Start([this]() -> StepResult {
        // A programme step waiting in a message box would go on drawing
        // under the notification: the panel is taken once it has returned.
        for (const StepTimer* t : {&sequencerTimer_, &schedulePlayerTimer_, &serverTimer_})
            if (t->InStep()) return kProgrammeStepWaitMs;
        const StepResult r = notifications_.Step();
        // The panel is back: the programme goes on (not inside this step).
        if (!r)
            QMetaObject::invokeMethod(
                this, [this] { SyncPanel(); }, Qt::QueuedConnection);
        return r;
    });
    SyncPanel();
}

ControlResult CSignboardDlg::Next() {
    const ControlResult r = programme_.Next();
    if (r.done && r.stepNow && schedulePlayer_.IsRunning())
        schedulePlayerTimer_.Start([this] { return schedulePlayer_.Step(); });
    return r;
}

ControlResult CSignboardDlg::Play(Kind kind, int item) { return programme_.Play(kind, item); }

void CSignboardDlg::SetProgrammePaused(bool paused) {
    paused ? programme_.Pause() : programme_.Resume();
    SyncPanel();
}

void CSignboardDlg::SetDisplayOn(bool on) {
    on ? programme_.DisplayOn() : programme_.DisplayOff();
    SyncPanel();
}

ProgrammeState CSignboardDlg::State() const {
    if (!server_) return programme_.State();
    const BoardStatus status = server_->Status();
    return programme_.State(&status);
}

void CSignboardDlg::SyncPanel() {
    if (finished_) return;
    const bool may = programme_.MayStep();
    const bool wasHeld = schedulePlayerTimer_.IsSuspended();
    for (StepTimer* t : {&sequencerTimer_, &schedulePlayerTimer_, &serverTimer_})
        may ? t->Resume() : t->Suspend();
    // A row that fell due while the panel was taken starts now.
    if (may && wasHeld && schedulePlayer_.CatchUp())
        schedulePlayerTimer_.Start([this] { return schedulePlayer_.Step(); });
    if (programme_.NotificationsMayStep())
        notificationTimer_.Resume();
    else
        notificationTimer_.Suspend();
}

void CSignboardDlg::StartServer() {
    server_ = new BoardServer(board_, this);
    // Socket slots only queue; commands run on their own step timer.
    connect(server_, &BoardServer::WorkQueued, this, [this] {
        if (!serverTimer_.IsRunning()) serverTimer_.Start([this] { return server_->Step(); });
    });
}

bool CSignboardDlg::WebKeptShut() const {
    const WebSettings web = LoadWebSettings(board_.store.Own());
    if (options_.webPort.value_or(web.Port) == 0) return false;
    const ListenerSettings tcp = CurrentListener();
    const bool badAllow = !ParseAllowList(tcp.allowFrom).list;
    const bool badAddress = !tcp.listenAddress.empty() && !ParseNetAddress(tcp.listenAddress);
    return badAllow || (badAddress && web.Listen.empty());
}

ListenerSettings CSignboardDlg::CurrentListener() const {
    // The command line takes the place of the stored address and list for this run.
    const DisplaySettings& s = board_.settings;
    return {s.PortNumber, options_.listenAddress.value_or(s.ListenAddress),
            options_.allowFrom.value_or(s.AllowFrom)};
}

void CSignboardDlg::ChangeFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        host_.ShowWarning((folder + QString::fromUtf8(kFileMissingSuffix)).toStdString(),
                          kFileErrorCaption);
        return;
    }
    const QString absolute = QDir(folder).absolutePath();
    board_.folder = QFile::encodeName(absolute).toStdString();
    qCInfo(lcBoard).noquote() << "folder " + QFile::decodeName(board_.folder.c_str());
    ProfileStore& store = options_.folderStore ? *options_.folderStore : board_.store;
    StoreContentFolder(store, absolute);
    if (const auto error = store.LastWriteError())
        host_.ShowWarning(SettingsSaveFailedText(*error), kSettingsSaveFailedCaption);
}

void CSignboardDlg::Repaint(bool erase) {
    if (!options_.headless) panel_.RequestRepaint(erase);
    if (server_) server_->NotePanelChanged();
    emit panelShown();
}

void CSignboardDlg::paintEvent(QPaintEvent* event) {
    // A grab or a render is redirected to its own device and painted as usual.
    if (testAttribute(Qt::WA_PaintOnScreen) && !redirected(nullptr)) {
        if (!panel_.PaintOnScreen()) {
            // The X server's window does not suit the direct path: Qt paints.
            setAttribute(Qt::WA_PaintOnScreen, false);
            update();
            return;
        }
    } else {
        panel_.Paint(*event);
    }
    painted_ = true;
    emit panelShown();
}

void CSignboardDlg::mousePressEvent(QMouseEvent* event) {
    if (!started_ || closePending_ || finished_) return;
    if (event->button() == Qt::LeftButton) {
        OnLeftClick();
    } else if (event->button() == Qt::RightButton) {
        OnRightClick();
    }
}

void CSignboardDlg::OnLeftClick() {
    RunFlags& f = board_.flags;
    if (f.mode == RunMode::Server) {
        host_.ShowCursor(true);
        host_.OpenSettings();
        host_.ShowCursor(false);
        return;
    }
    if (f.mode == RunMode::Schedule) {
        if (f.ScheduleActive) {
            host_.StopScheduleTimer();
            host_.ShowCursor(true);
            f.ScheduleActive = false;
            host_.OpenSettings();
        } else {
            host_.StartScheduleTimer();
            f.ScheduleActive = true;
            host_.ShowCursor(false);
        }
    } else if (board_.settings.Clock) {
        f.Paused = true;
        if (f.ClockActive) {
            host_.StopClockTimer();
            host_.ShowCursor(true);
            f.ClockActive = false;
            host_.OpenSettings();
        } else {
            host_.StartClockTimer();
            f.ClockActive = true;
            host_.ShowCursor(false);
        }
    } else if (!f.Paused) {
        // The sequencer stops at its next step and opens the settings itself.
        f.Paused = true;
        host_.ShowCursor(true);
    } else {
        Resume();
    }
    board_.scheduleMemory.ForgetTime();
}

void CSignboardDlg::Resume() {
    // From the clock the cycle starts over; Paused is cleared.
    const bool began = ResumeSequencer(board_, sequencer_);
    host_.ShowCursor(false);
    if (began) sequencerTimer_.Start([this] { return sequencer_.Step(); });
}

void CSignboardDlg::OnRightClick() {
    PrepareQuitQuestion();
    closePending_ = true;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// What a right click does before the question; a close request from the
// window system (Alt+F4) does the same, so that "No" undoes it exactly.
void CSignboardDlg::PrepareQuitQuestion() {
    RunFlags& f = board_.flags;
    if (f.mode == RunMode::Server) {
        f.serverScroll = ServerScroll::Held;  // a scroll in progress stands still
        host_.ShowCursor(true);
        return;
    }
    f.savedScheduleActive = f.ScheduleActive;
    f.ScheduleActive = false;
    host_.ShowCursor(true);
    if (board_.settings.Clock) host_.StopClockTimer();
    f.CloseRequested = true;
}

void CSignboardDlg::closeEvent(QCloseEvent* event) {
    if (finished_) {
        event->accept();
        return;
    }
    event->ignore();
    if (!started_) {
        // Asked while the first frame is awaited: the question follows once
        // the mode runs, when "No" has something to go back to.
        closeDeferred_ = true;
        return;
    }
    if (board_.flags.Closing) return;  // the question is already showing
    if (!closePending_) {
        PrepareQuitQuestion();
        closePending_ = true;
    }
    if (AskQuit()) {
        Finish();
        event->accept();
    }
}

bool CSignboardDlg::AskQuit() {
    board_.flags.Closing = true;  // the sequencer ends at its next step
    int answer = 0;
    {
        // The box is gone before "No" hides the cursor again: a box destroyed
        // afterwards hands the arrow it showed back to the window beneath.
        QMessageBox box(QMessageBox::Question, QString::fromUtf8(kQuitCaption),
                        QString::fromUtf8(kQuitQuestion), QMessageBox::Yes | QMessageBox::No, this);
        box.setCursor(Qt::ArrowCursor);
        answer = box.exec();
    }
    closePending_ = false;
    if (answer == QMessageBox::Yes) return true;
    DeclineQuit();
    return false;
}

void CSignboardDlg::DeclineQuit() {
    RunFlags& f = board_.flags;
    f.Closing = false;
    host_.ShowCursor(false);
    if (f.mode == RunMode::Server) {
        f.serverScroll = ServerScroll::Running;
        return;
    }
    f.ScheduleActive = f.savedScheduleActive;
    if (!board_.settings.Clock && !f.ScheduleActive && !f.Paused && !sequencer_.IsRunning()) {
        StartSequencer();  // continues the current item where it stood
    }
    if (f.ClockActive) host_.StartClockTimer();
    f.CloseRequested = false;
}

std::string CSignboardDlg::StatusText() const {
    std::string text = std::string(RunModeName(board_.flags.mode)) + " mode, folder " +
                       (board_.folder.empty() ? QDir::currentPath().toStdString() : board_.folder);
    if (server_) text += listener_.status ? listener_.status() : ", not listening";
    switch (board_.display.DisplayKind) {
        case Kind::Comment:
            return text + ", showing a comment";
        case Kind::Split:
            return text + ", showing a split display";
        case Kind::Animation:
            return text + ", showing an animation";
        case Kind::TimeBanner:
            return text + ", showing the time banner";
        case Kind::Clock:
            return text + ", showing the clock";
    }
    return text;
}

void CSignboardDlg::Stop(const std::string& why) {
    if (finished_) return;
    qCInfo(lcBoard).noquote() << QString::fromStdString(why);
    board_.flags.Closing = true;  // dialogs still open answer "cancelled"
    Finish();
    close();
}

void CSignboardDlg::Finish() {
    RunFlags& f = board_.flags;
    host_.StopScheduleTimer();
    host_.StopClockTimer();
    f.SchedulePlaying = false;
    f.serverScroll = ServerScroll::Ended;
    // A running command ends its scroll at once and still sends its reply.
    serverTimer_.Stop();
    if (server_) server_->FinishForClose();
    // Nothing waits for the machines: stopped here, they take no further step.
    notificationTimer_.Stop();
    notifications_.Stop();
    sequencerTimer_.Stop();
    sequencer_.Stop();
    schedulePlayerTimer_.Stop();
    schedulePlayer_.Stop();
    finished_ = true;
    emit finished();
}

}  // namespace glint
