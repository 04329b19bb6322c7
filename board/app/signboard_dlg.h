// SPDX-License-Identifier: MIT
// The signboard's main window: a captionless window over the whole of the
// chosen screen (or, for trying content on a desk, a normal resizable window)
// that the LED panel is painted into, at its fixed size or fitted to the
// window. It owns the board (settings, panel content, flags, fonts), the panel
// view that draws it, the host and the step machines, chooses the run mode at
// start and handles the mouse and the quit question.
#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "board.h"
#include "board_server.h"
#include "font_loader.h"
#include "glyph_source.h"
#include "notification_machine.h"
#include "panel_view.h"
#include "programme_control.h"
#include "qt_board_host.h"
#include "schedule_player.h"
#include "sequencer.h"
#include "settings_rules.h"
#include "step_timer.h"

namespace glint {

// Control 1000 of the main window's template, the invisible group box whose
// top-left corner is the panel origin, in dialog units.
inline constexpr int kPanelGroupX = 5;
inline constexpr int kPanelGroupY = 0;

inline constexpr char kQuitQuestion[] = "終了しますか？";
inline constexpr char kQuitCaption[] = "終了確認";
inline constexpr char kServerCaption[] = "電光掲示板";
// A port in use at start is tried again this often until it is free.
inline constexpr int kListenRetryMs = 5000;

// What the window asks of server mode's TCP listener, which is attached
// from outside.
struct ListenerHooks {
    // A new port, address or allowed list from the settings dialog or a
    // reload; false when the old port stays stored (it cannot be opened
    // and the old one goes on).
    std::function<bool(const ListenerSettings&)> replace;
    // ", port N" or ", not listening" in server mode, else empty.
    std::function<std::string()> status;
};

struct SignboardOptions {
    // Where the window goes; unset: the whole screen, maximised.
    std::optional<QRect> geometry = std::nullopt;
    // Where the glyph fonts come from (must outlive the window); none: the
    // board has no fonts and every text asks for one.
    GlyphSourceFactory* glyphs = nullptr;
    // The fonts' groundwork loading on a thread of its own (must outlive
    // Start); waited for before the first font is measured or opened.
    FontLoader* fonts = nullptr;
    // The panel scaled to the largest size that fits the window, centred,
    // instead of the fixed panel at the fixed origin.
    bool fit = false;
    // The screen to cover, as QGuiApplication::screens() lists them (the
    // primary first); one that does not exist means the primary screen.
    int screen = 0;
    // A normal window with a frame, resizable, of this size on that screen,
    // instead of the whole screen; its panel fits it.
    std::optional<QSize> window = std::nullopt;
    // Server mode: --listen and --allow, in place of ListenAddress and AllowFrom.
    std::optional<std::string> listenAddress = std::nullopt;
    std::optional<std::string> allowFrom = std::nullopt;
    // The run mode chosen on the command line: no mode dialog, nothing stored.
    std::optional<RunMode> mode = std::nullopt;
    // Server mode's port for this run instead of PortNumber (not stored).
    std::optional<int> port = std::nullopt;
    // The web remote's port for this run instead of Web/Port (0: off).
    std::optional<int> webPort = std::nullopt;
    // The settings file (empty: none), made readable by its owner only when a
    // web password is stored in it.
    QString settingsFile = {};
    // The platform shows no windows: no dialog is waited on, warnings go to
    // standard error only.
    bool noWindows = false;
    // No window at all: the window is never shown and nothing is drawn for
    // it; the panel reaches only panelShown (the LED outputs) and the remote
    // channels. Implies noWindows.
    bool headless = false;
    // The content folder (absolute) the board reads its files from; empty:
    // the current folder.
    QString folder = {};
    // Where a content folder chosen in the settings is stored; null: the
    // board's own store.
    ProfileStore* folderStore = nullptr;
};

class CSignboardDlg : public QWidget {
    Q_OBJECT
public:
    using Options = SignboardOptions;

    // Loads every setting from the store; shows nothing yet.
    CSignboardDlg(ProfileStore& store, Clock& clock, Options options = {},
                  QWidget* parent = nullptr);
    ~CSignboardDlg() override;

    // Window initialisation: panel origin, colours, show and the first frame,
    // fonts, mode dialog, start of the chosen mode. Returns once the mode is
    // running.
    void Start();

    Board& board() { return board_; }
    const Board& board() const { return board_; }
    const QtBoardHost& host() const { return host_; }
    QPoint PanelOrigin() const { return panel_.Origin(); }
    const PanelGeometry& PanelLayout() const { return panel_.Geometry(); }
    bool PanelPutsDirectly() const { return panel_.PutsDirectly(); }
    bool SequencerRunning() const { return sequencer_.IsRunning(); }
    bool SchedulePlayerRunning() const { return schedulePlayer_.IsRunning(); }
    // Server mode's command queue (null in the other modes; a new one each
    // time server mode starts).
    BoardServer* Server() const { return server_; }
    // Until set, no listener: a new allowed list is only told (allowListChanged).
    void SetListenerHooks(ListenerHooks hooks) { listener_ = std::move(hooks); }
    // The remote channels follow a new allowed list.
    void TellAllowList(const std::string& allowFrom) {
        emit allowListChanged(QString::fromStdString(allowFrom));
    }
    // The listener's port, address and list as the settings and command line give them.
    ListenerSettings CurrentListener() const;
    // A new port, address or allowed list for the listener (server mode; the
    // settings dialog's and the web's); false when it cannot be opened and
    // the old one goes on.
    bool ReplaceListener(const ListenerSettings& settings);
    // A web port is set, but the allowed list or the listen address does not
    // read: the web remote stays shut rather than open to everyone.
    bool WebKeptShut() const;
    std::optional<int> WebPortOverride() const { return options_.webPort; }
    const QString& SettingsFile() const { return options_.settingsFile; }
    // Where the web remote serves, for the settings dialog to show, and what
    // makes a new admin password for it (shown once there).
    void SetWebAddress(const QString& url, std::function<QString()> newPassword) {
        webUrl_ = url;
        newWebPassword_ = std::move(newPassword);
    }
    bool IsNormalMode() const { return board_.flags.mode == RunMode::Normal; }
    // Whether kind 0 is painted now: normal mode paints it only while Comment
    // is on. The panel and its LED mirror both follow this.
    bool PaintsCommentKind() const { return !IsNormalMode() || board_.settings.Comment != 0; }
    // Notifications over the programme: queued, shown on a step timer of
    // their own while the programme's machine is suspended, then the panel
    // is given back.
    NotificationReceipt Notify(Notification notification);
    // An empty id: the one on show.
    bool Dismiss(const std::string& id);
    size_t DismissAll();
    // Programme control (next, play, pause, display off/on); the change takes
    // effect at once.
    ControlResult Next();
    ControlResult Play(Kind kind, int item);
    void SetProgrammePaused(bool paused);
    void SetDisplayOn(bool on);
    // The run mode from now on, stored as the mode dialog stores it; the
    // switch itself follows from the event loop (the caller may be a
    // request of the web remote that a switch ends). The old mode's machines
    // stop, notifications are dismissed, the display comes on, the panel
    // starts blank; server mode's port opens or closes with it.
    void SwitchMode(RunMode mode);
    // Drops the web's and MQTT's commands waiting in server mode's queue.
    size_t ClearQueue();
    // What the panel shows now.
    ProgrammeState State() const;
    const NotificationMachine& Notifications() const { return notifications_; }

    // True once the user confirmed quitting.
    bool IsFinished() const { return finished_; }
    // SIGHUP: the settings file read again and applied as the settings
    // dialog's OK applies them (a value it would refuse is named and the old
    // one kept), and the content folder from folder when given (the stored
    // one; a command line's --folder stays). One log line says what happened.
    void Reload(const std::optional<QString>& folder);
    // What a service manager's status line says of the board: its mode,
    // folder, port (server mode) and what the panel shows.
    std::string StatusText() const;
    // Stops as a confirmed quit does, without asking (a signal from the
    // service manager or the terminal); why is the one log line of it.
    void Stop(const std::string& why);

signals:
    // The user confirmed quitting; the window has closed.
    void finished();
    // A notification was shown, ended or dismissed.
    void notificationChanged(const glint::NotificationEvent& event);
    // A new allowed list for the remote channels (the settings dialog, a reload).
    void allowListChanged(const QString& allowFrom);
    // A run mode has started (at start, or switched to).
    void modeStarted();
    // The run mode is about to stop (a switch): server mode's queue is still there.
    void modeStopping();
    // The panel was brought up to date with the board's state: a step's
    // changes put on screen or asked of Qt, or a paint.
    void panelShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Painted through Qt's backing store or, on screen, by the X11 presenter:
    // never with a painter of the widget's own.
    QPaintEngine* paintEngine() const override { return nullptr; }
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Place();
    // Lets the window system show the window and Qt paint it once (waiting
    // half a second at most).
    void ShowFirstFrame();
    void WaitForFonts();
    RunMode ChooseRunMode();
    // The mode dialog and the settings file speak in stored values.
    int32_t ChooseStoredRunMode();
    void StartRunMode(RunMode mode);
    // The switch itself, once no machine is inside a step.
    void SwitchModeNow(RunMode mode);
    // Everything of the running mode stopped, the panel blank.
    void StopRunMode();
    void OnLeftClick();
    void OnRightClick();
    void PrepareQuitQuestion();
    bool AskQuit();
    void DeclineQuit();
    void Finish();
    void Resume();
    void Repaint(bool erase);

    void OnScheduleTimer();
    void OnClockTimer();
    void StartSequencer();
    // Suspends or resumes the programme's step timers and the notifications'
    // as the panel's owner changed.
    void SyncPanel();
    void StepNotificationsNow();
    void StartServer();
    // A content folder chosen in the settings: used from the next file on, and stored.
    void ChangeFolder(const QString& folder);

    Options options_;
    QtBoardHost host_;
    Board board_;
    PanelView panel_;
    SequencerMachine sequencer_;
    StepTimer sequencerTimer_;
    SchedulePlayer schedulePlayer_;
    StepTimer schedulePlayerTimer_;
    BoardServer* server_ = nullptr;  // server mode only; owned by this window
    StepTimer serverTimer_;
    NotificationMachine notifications_;
    StepTimer notificationTimer_;
    ProgrammeControl programme_;
    QString webUrl_;
    std::function<QString()> newWebPassword_;
    ListenerHooks listener_;
    bool closePending_ = false;  // the quit question is posted or showing
    bool finished_ = false;
    bool painted_ = false;        // the window has been painted at least once
    bool started_ = false;        // the mode runs: mouse and close requests count
    bool closeDeferred_ = false;  // a close request came before the mode ran
};

}  // namespace glint
