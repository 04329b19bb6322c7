// SPDX-License-Identifier: MIT
#include "board_commands.h"

#include <functional>

namespace glint {
namespace {

// Carries out catalogue commands on the board and turns each outcome into a BoardAnswer.
// RunBoardCommand looks up the entry's name in the Handlers() table; the handler reads its
// CommandValues, makes its call on BoardSteering and answers through Done, Refused or FromControl,
// or builds a 202 itself. NotificationFromValues does the conversion for notify.
// RefuseOutsideServerMode runs nothing: it only tells whether a wire command has to be turned away
// in the current mode.
constexpr char kNothingToShow[] =
    "通知の中身がありません。text、headline と lower、または columns を送ってください。";
constexpr char kNoSuchNotification[] = "その id の通知はありません";
constexpr char kNoNotificationShown[] = "表示中の通知はありません";

// Server leaves the switch by break, so the final return serves it and also gives any value
// outside the enumerators a string.
const char* ModeWords(RunMode mode) {
    switch (mode) {
        case RunMode::Normal:
            return "通常モード";
        case RunMode::Schedule:
            return "スケジュールモード";
        case RunMode::Server:
            break;
    }
    return "サーバーモード";
}

BoardAnswer Done(std::vector<std::pair<std::string, BoardAnswer::Value>> fields = {}) {
    return {200, {}, std::move(fields)};
}

BoardAnswer Refused(int status, std::string why) { return {status, std::move(why), {}}; }

// 409 because the command itself was valid and only the board's present state stands against it;
// the refusal text is passed on unchanged.
BoardAnswer FromControl(const ControlResult& r) {
    return r.done ? Done() : Refused(409, r.refusal);
}

// Call this only once Taken() is false: every value without a case of its own, later additions
// included, becomes 422.
int StatusOf(NotificationRefusal refusal) {
    switch (refusal) {
        case NotificationRefusal::QueueFull:
            return 503;
        case NotificationRefusal::IdTaken:
            return 409;
        default:
            return 422;
    }
}

using Handler = std::function<BoardAnswer(const CommandValues&, BoardSteering&)>;

BoardAnswer NotifyNow(const CommandValues& v, BoardSteering& board) {
    std::string reason;
    std::optional<Notification> n = NotificationFromValues(v, reason);
    if (!n) return Refused(400, reason);
    // The notification is given away here, so the answer below is built from the receipt alone.
    const NotificationReceipt receipt = board.Notify(std::move(*n));
    if (!receipt.Taken())
        return Refused(StatusOf(receipt.refusal), NotificationRefusalText(receipt.refusal));
    // 202 and not 200: the notification has been accepted, and its place is reported. The cast
    // selects the variant's int64_t alternative outright.
    return {202, {}, {{"id", receipt.id}, {"place", int64_t(receipt.place)}}};
}

BoardAnswer DismissNow(const CommandValues& v, BoardSteering& board) {
    // all takes precedence, and an id sent with it is not read. Ending none is still a 200 with
    // dismissed 0, unlike the single dismissal below, which answers 404.
    if (v.Flag("all")) return Done({{"dismissed", int64_t(board.DismissAll())}});
    const std::string id(v.Text("id"));
    if (!board.Dismiss(id))
        return Refused(404, id.empty() ? kNoNotificationShown : kNoSuchNotification);
    return Done({{"dismissed", int64_t(1)}});
}

BoardAnswer PlayNow(const CommandValues& v, BoardSteering& board) {
    // The catalogue let only the playable kinds and items 1..10 through.
    const std::optional<Kind> kind = PlayableKindFromName(v.Text("kind"));
    // The fallbacks apply only to values that did not pass that check: a missing item becomes 0,
    // outside 1..10, and Play decides the answer.
    return FromControl(board.Play(kind.value_or(Kind::Comment), int(v.Number("item").value_or(0))));
}

const std::vector<std::pair<std::string_view, Handler>>& Handlers() {
    // Built on the first call and kept until the program ends. The keys are views, so the command
    // name constants must live as long.
    static const std::vector<std::pair<std::string_view, Handler>> handlers = {
        {kNotifyCommand, NotifyNow},
        {kDismissCommand, DismissNow},
        {kClearCommand,
         [](const CommandValues&, BoardSteering& b) {
             return Done({{"dropped", int64_t(b.ClearQueue())}});
         }},
        {kModeCommand,
         [](const CommandValues& v, BoardSteering& b) {
             const std::optional<RunMode> mode = RunModeFromName(v.Text("mode"));
             // SwitchMode also stores the mode, so it is called only for a real change; asking for
             // the current mode still gets the same 202.
             if (mode && *mode != b.Mode()) b.SwitchMode(*mode);
             return BoardAnswer{202, {}, {{"mode", std::string(v.Text("mode"))}}};
         }},
        {kNextCommand,
         [](const CommandValues&, BoardSteering& b) { return FromControl(b.Next()); }},
        {kPlayCommand, PlayNow},
        {kPauseCommand,
         [](const CommandValues&, BoardSteering& b) {
             // Sets the state outright instead of toggling it, so a command that arrives twice
             // leaves the board paused.
             b.SetPaused(true);
             return Done({{"paused", true}});
         }},
        {kResumeCommand,
         [](const CommandValues&, BoardSteering& b) {
             b.SetPaused(false);
             return Done({{"paused", false}});
         }},
        {kDisplayCommand,
         [](const CommandValues& v, BoardSteering& b) {
             b.SetDisplayOn(v.Flag("on"));
             return Done({{"on", v.Flag("on")}});
         }},
        {kBrightnessCommand,
         [](const CommandValues& v, BoardSteering& b) {
             // The value goes on unclamped, so the 0..255 that SetBrightness takes must hold
             // before this point; a missing value counts as 0.
             const int64_t value = v.Number("value").value_or(0);
             b.SetBrightness(int(value));
             return Done({{"brightness", value}});
         }},
    };
    return handlers;
}

}  // namespace

std::optional<Notification> NotificationFromValues(const CommandValues& v, std::string& reason) {
    Notification n;
    // The order of these tests is the precedence: when columns and text are both sent, the slide
    // wins and the text is dropped.
    if (v.columns) {
        n.kind = NotificationKind::Slide;
        n.slide = *v.columns;
    } else if (v.Has("headline") || v.Has("lower")) {
        n.kind = NotificationKind::Split;
        n.headline = std::string(v.Text("headline"));
        n.text = std::string(v.Text("lower"));
        n.fixed = v.Flag("fixed");
    } else if (v.Has("text")) {
        n.text = std::string(v.Text("text"));
    } else {
        reason = kNothingToShow;
        return std::nullopt;
    }
    n.id = std::string(v.Text("id"));
    // Values that were not sent leave the defaults of Notification in place.
    if (const auto repeat = v.Number("repeat")) n.repeat = int(*repeat);
    if (const auto seconds = v.Number("seconds")) n.seconds = int(*seconds);
    if (v.Text("priority") == "alert") n.priority = NotificationPriority::Alert;
    return n;
}

BoardAnswer RunBoardCommand(const CommandEntry& entry, const CommandValues& values,
                            BoardSteering& board) {
    // Names are compared exactly. The 404 below is reached by an entry that has no handler in the
    // table.
    for (const auto& [name, handler] : Handlers())
        if (name == entry.name) return handler(values, board);
    return Refused(404, "\"" + entry.name + "\" はこの電光掲示板にないコマンドです。");
}

std::optional<BoardAnswer> RefuseOutsideServerMode(const CommandEntry& entry, RunMode mode) {
    // Board commands are not queued and pass in every mode; in normal mode a queued command gets
    // the 409 while notify goes through.
    if (!entry.Queued() || mode == RunMode::Server) return std::nullopt;
    return Refused(
        409,
        std::string("いまは") + ModeWords(mode) + "です。" + entry.name +
            " はサーバーモードのコマンドです。番組の上に出すには notify（通知）を使ってください。");
}

}  // namespace glint
