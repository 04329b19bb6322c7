// SPDX-License-Identifier: MIT
#include "command_worker.h"

#include <algorithm>
#include <cstring>

#include "clock_display.h"
#include "command_catalogue.h"
#include "comment_display.h"
#include "cp932.h"
#include "split_display.h"

namespace glint {
namespace {

// A slide's 48 columns into the first 48 columns of the 32-dot layout.
void ShowSlide(Board& board, const ScreenWords& screen) {
    auto& store = board.display.ColumnStore;
    for (int c = 0; c < kPanelColumns; ++c) {
        store[2 * c] = static_cast<uint16_t>(screen[c] >> 16);
        store[2 * c + 1] = static_cast<uint16_t>(screen[c] & 0xFFFF);
    }
}

}  // namespace

CommandWorker::CommandWorker(Board& board, ReplyFn reply, QueueLimits limits)
    : board_(board), reply_(std::move(reply)), limits_(limits) {}

bool CommandWorker::Admit(uint64_t connection, size_t count, QueueShare share) const {
    const size_t inShare = share == QueueShare::Remotes ? remotesWaiting_ : sourcesWaiting_;
    const size_t shareLimit = share == QueueShare::Remotes ? limits_.remotes : limits_.sources;
    return Waiting(connection) + count <= limits_.perConnection && inShare + count <= shareLimit;
}

void CommandWorker::Push(std::optional<Command> command, uint64_t connection, QueueShare share) {
    queue_.push_back({std::move(command), connection, share});
    ++waiting_[connection];
    ++ShareCount(share);
}

CommandWorker::Queued CommandWorker::PopFront() {
    Queued front = std::move(queue_.front());
    queue_.pop_front();
    if (const auto it = waiting_.find(front.connection); it != waiting_.end() && --it->second == 0)
        waiting_.erase(it);
    --ShareCount(front.share);
    return front;
}

bool CommandWorker::Enqueue(std::string_view text, uint64_t connection, QueueShare share) {
    if (!Admit(connection, 1, share)) return false;
    Push(DecodeCommand(text), connection, share);
    ++revision_;
    return true;
}

bool CommandWorker::EnqueueEmpty(uint64_t connection, size_t count, QueueShare share) {
    if (!Admit(connection, count, share)) return false;
    for (size_t i = 0; i < count; ++i) Push(std::nullopt, connection, share);
    if (count > 0) ++revision_;
    return true;
}

bool CommandWorker::Busy(uint64_t connection) const {
    return (current_ && current_->connection == connection && !current_->connectionGone) ||
           Waiting(connection) > 0;
}

size_t CommandWorker::Waiting(uint64_t connection) const {
    const auto it = waiting_.find(connection);
    return it == waiting_.end() ? 0 : it->second;
}

void CommandWorker::ConnectionClosed(uint64_t connection) {
    if (current_ && current_->connection == connection) current_->connectionGone = true;
    const auto it = waiting_.find(connection);
    if (it == waiting_.end()) return;
    waiting_.erase(it);
    // The queue is bounded, so one pass over it per close is cheap.
    std::erase_if(queue_, [&](const Queued& q) {
        if (q.connection != connection) return false;
        --ShareCount(q.share);
        return true;
    });
    ++revision_;
}

size_t CommandWorker::DropWaiting(QueueShare share) {
    const size_t dropped = std::erase_if(queue_, [&](const Queued& q) {
        if (q.share != share) return false;
        if (const auto it = waiting_.find(q.connection); it != waiting_.end() && --it->second == 0)
            waiting_.erase(it);
        --ShareCount(q.share);
        return true;
    });
    if (dropped > 0) ++revision_;
    return dropped;
}

BoardStatus CommandWorker::Status() const {
    BoardStatus status;
    const RunFlags& f = board_.flags;
    status.mode = RunModeName(f.mode);
    status.showing = showing_;
    status.headline = cp932::ToUtf8(headline_);
    status.text = cp932::ToUtf8(text_);
    status.running = current_.has_value();
    status.waiting = queue_.size();
    status.clockOn = clockOn_;
    return status;
}

void CommandWorker::Shows(ShowingKind kind, std::string headline, std::string text) {
    showing_ = kind;
    headline_ = std::move(headline);
    text_ = std::move(text);
    clockOn_ = kind == ShowingKind::Clock;
}

std::optional<int> CommandWorker::Step() {
    if (!current_) {
        if (queue_.empty()) return std::nullopt;
        Queued next = PopFront();
        ++revision_;
        if (!next.command) return HasWork() ? std::optional<int>(0) : std::nullopt;
        Begin(std::move(*next.command), next.connection);
        if (!current_) return HasWork() ? std::optional<int>(0) : std::nullopt;
    }
    Running& run = *current_;
    DisplayState& d = board_.display;
    const ServerScroll scroll = board_.flags.serverScroll;
    if (run.step > 0 && d.ScrollPos < run.end && scroll != ServerScroll::Ended) {
        board_.Repaint();
        if (scroll == ServerScroll::Running) d.ScrollPos += run.step;
        return run.delayMs;
    }
    Finish();
    return HasWork() ? std::optional<int>(0) : std::nullopt;
}

void CommandWorker::Begin(Command command, uint64_t connection) {
    Board& b = board_;
    DisplaySettings& s = b.settings;
    Running run;
    run.connection = connection;
    switch (command.kind) {
        case CommandKind::Comment:
            // A display command replaces a running clock (glint-send can send one).
            b.host.StopClockTimer();
            StartCommentText(b, command.payload);
            Shows(ShowingKind::Comment, {}, command.payload);
            run.end = CommentScrollEnd(b.display);
            run.step = 2;
            run.delayMs = StepDelayMs(s.commentspeed);
            break;
        case CommandKind::SplitScroll:
        case CommandKind::SplitFixed: {
            auto split = DecodeSplitPayload(command.payload);
            if (!split) break;  // too short: answered, nothing changes
            b.host.StopClockTimer();
            SetSplitColours(b);
            LoadSplitTexts(b, split->headline, split->lower);
            Shows(command.kind == CommandKind::SplitFixed ? ShowingKind::SplitFixed
                                                          : ShowingKind::Split,
                  split->headline, split->lower);
            b.display.DisplayKind = Kind::Split;
            if (command.kind == CommandKind::SplitScroll) {
                b.display.ScrollPos = 0;
                run.end = SplitScrollEnd(b.display);
                run.step = 1;
                run.delayMs = StepDelayMs(s.splitspeed);
            } else {
                // Past the blank lead-in: the first 48 columns stand still.
                b.display.ScrollPos = 48;
                b.Repaint();
            }
            break;
        }
        case CommandKind::Slide: {
            auto screen = DecodeSlide(command.payload);
            if (!screen) break;  // not 384 lowercase hex digits: answered, unchanged
            b.host.StopClockTimer();
            b.SetStripColours(DotStripMain, s.animatecolor_d, s.animatecolor_e, s.animatecolor_b);
            ShowSlide(b, *screen);
            Shows(ShowingKind::Slide);
            b.display.DisplayKind = Kind::Comment;
            b.display.ScrollPos = 0;
            b.Repaint();
            break;
        }
        case CommandKind::ClockOn:
            ShowClock(b);
            b.host.StartClockTimer();
            Shows(ShowingKind::Clock);
            break;
        case CommandKind::ClockOff:
            b.host.StopClockTimer();
            BlankColumns(b.display, 0);
            b.Repaint();
            Shows(ShowingKind::Nothing);
            break;
        case CommandKind::Unknown:
            // A command the catalogue gained beside the wire's six runs as its entry says.
            if (const CommandEntry* entry = RemoteCommands().FindByTag(command.tag);
                entry && entry->perform)
                entry->perform(command.payload);
            break;
    }
    run.command = std::move(command);
    current_ = std::move(run);
    ++revision_;
}

void CommandWorker::Finish() {
    Running run = std::move(*current_);
    current_.reset();
    ++revision_;
    if (RemoteCommands().Answered(run.command) && !run.connectionGone)
        reply_(run.connection, std::string(kReplyOk));
}

void CommandWorker::FinishForClose() {
    if (!queue_.empty()) ++revision_;
    queue_.clear();
    waiting_.clear();
    remotesWaiting_ = sourcesWaiting_ = 0;
    if (current_) Finish();
}

}  // namespace glint
