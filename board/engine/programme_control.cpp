// SPDX-License-Identifier: MIT
#include "programme_control.h"

#include "cp932.h"

namespace glint {
namespace {

// Steers the programme around two interruptions, display off and notifications, and reports what
// the panel shows. A pause only sets a flag here; it takes effect when the caller asks MayStep()
// before advancing a machine. Next() and Play() test mode, panel and running state, then answer
// with success or one of these texts. State() pieces its report together from the flags, the panel
// saved beneath a notification and the loaded item.
constexpr char kRefusedTaken[] = "通知の表示中、または表示オフの間はできません";
constexpr char kRefusedMode[] = "この操作は通常モードとスケジュールモードだけです";
constexpr char kRefusedPlayMode[] = "番号の再生は通常モードだけです";
constexpr char kRefusedNotRunning[] = "番組が動いていません";
constexpr char kRefusedItem[] = "その番号は再生できません（種類がオフか、1 から 10 の外です）";

ShownItem Notice(const Notification& n) {
    ShownItem shown;
    shown.showing = "notification";
    shown.headline = cp932::ToUtf8(n.headline);
    shown.text = cp932::ToUtf8(n.text);
    return shown;
}

}  // namespace

std::optional<Kind> PlayableKindFromName(std::string_view name) {
    if (name == "comment") return Kind::Comment;
    if (name == "split") return Kind::Split;
    if (name == "animation") return Kind::Animation;
    return std::nullopt;
}

ProgrammeControl::ProgrammeControl(Board& board, SequencerMachine& sequencer,
                                   SchedulePlayer& player, NotificationMachine& notifications)
    : board_(board), sequencer_(sequencer), player_(player), notifications_(notifications) {}

// The three holds are independent: DisplayOn() leaves paused_ alone, so a programme paused before
// the display went off is still paused afterwards.
bool ProgrammeControl::MayStep() const {
    return !paused_ && !board_.flags.DisplayOff && !notifications_.HoldsPanel();
}

void ProgrammeControl::DisplayOff() {
    // A second call must not save again: offSaved_ would then hold the unlit panel, and
    // DisplayOn() would bring back blank dots. For the same reason the save comes before
    // ShowUnlitPanel().
    if (board_.flags.DisplayOff) return;
    offSaved_ = SavePanel(board_);
    board_.flags.DisplayOff = true;
    ShowUnlitPanel(board_);
}

void ProgrammeControl::DisplayOn() {
    if (!board_.flags.DisplayOff) return;
    board_.flags.DisplayOff = false;
    if (offSaved_) RestorePanel(board_, *offSaved_);
    offSaved_.reset();
}

ControlResult ProgrammeControl::Next() {
    // Tested before the mode, so a server-mode call while the panel is taken gets kRefusedTaken;
    // Play() tests the mode first.
    if (board_.flags.PanelTaken()) return Refused(kRefusedTaken);
    switch (board_.flags.mode) {
        case RunMode::Normal:
            // The order matters: SkipToNextItem() acts on the board, so it is not reached while
            // the sequencer is stopped.
            if (!sequencer_.IsRunning() || !SkipToNextItem(board_))
                return Refused(kRefusedNotRunning);
            return {true, "", false};
        case RunMode::Schedule:
            if (!player_.SkipItem()) return Refused(kRefusedNotRunning);
            // The last field is stepNow: this is the one branch that asks the caller for an
            // immediate step.
            return {true, "", true};
        case RunMode::Server:
            break;
    }
    return Refused(kRefusedMode);
}

ControlResult ProgrammeControl::Play(Kind kind, int item) {
    if (board_.flags.mode != RunMode::Normal) return Refused(kRefusedPlayMode);
    if (board_.flags.PanelTaken()) return Refused(kRefusedTaken);
    if (!sequencer_.IsRunning()) return Refused(kRefusedNotRunning);
    if (!PlayItem(board_, kind, item)) return Refused(kRefusedItem);
    return {true, "", false};
}

// Takes the kind as a parameter because beneath a notification it comes from the saved panel, not
// from the display. The early returns leave showing at "nothing".
ShownItem ProgrammeControl::ProgrammeShows(Kind kind, const BoardStatus* server) const {
    ShownItem shown;
    const RunFlags& f = board_.flags;
    if (f.mode == RunMode::Server) {
        if (!server) return shown;
        shown.showing = ShowingName(server->showing);
        shown.headline = server->headline;
        shown.text = server->text;
        return shown;
    }
    // Answered before the running checks, so a clock is reported even when no schedule row plays.
    if (kind == Kind::Clock) {
        shown.showing = "clock";
        return shown;
    }
    // Nothing of the programme on the panel: no row plays, or kind 0 that
    // normal mode does not paint while comments are off.
    if (f.mode == RunMode::Schedule && !player_.IsRunning()) return shown;
    if (f.mode == RunMode::Normal && kind == Kind::Comment && !board_.settings.Comment)
        return shown;
    const LoadedItem& loaded = board_.loadedItem;
    switch (kind) {
        case Kind::Comment:
            shown.showing = "comment";
            break;
        case Kind::Split:
            shown.showing = "split";
            break;
        case Kind::Animation:
            shown.showing = "animation";
            break;
        case Kind::TimeBanner:
            shown.showing = "banner";
            break;
        default:
            return shown;
    }
    // The loaded item can differ in kind from what is shown; its number and texts are then left
    // out and item stays 0.
    if (loaded.kind == kind) {
        shown.item = loaded.item;
        shown.headline = cp932::ToUtf8(loaded.headline);
        shown.text = cp932::ToUtf8(loaded.text);
    }
    return shown;
}

ProgrammeState ProgrammeControl::State(const BoardStatus* server) const {
    const RunFlags& f = board_.flags;
    ProgrammeState state;
    state.mode = RunModeName(f.mode);
    if (f.mode == RunMode::Schedule) state.row = board_.scheduleMemory.CurrentRow;
    // The machines' own pauses count too, so paused can be true while Paused() is false.
    state.paused = paused_ || (f.mode == RunMode::Normal && f.Paused) ||
                   (f.mode == RunMode::Schedule && !f.ScheduleActive);
    const SavedPanel* beneath = notifications_.Saved();
    const Kind programmeKind = beneath ? beneath->kind : board_.display.DisplayKind;
    // Off wins over a notification: its id stays empty, yet interrupted below is still filled in
    // when a panel is saved.
    if (f.DisplayOff) {
        state.shown.showing = "off";
    } else if (const Notification* n = notifications_.Current(); n && beneath) {
        state.shown = Notice(*n);
        state.notification = n->id;
    } else {
        state.shown = ProgrammeShows(programmeKind, server);
    }
    if (beneath) state.interrupted = ProgrammeShows(programmeKind, server);
    return state;
}

}  // namespace glint
