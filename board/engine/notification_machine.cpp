// SPDX-License-Identifier: MIT
#include "notification_machine.h"

#include "comment_display.h"
#include "split_display.h"

namespace glint {
namespace {

// A picture that stands until dismissed still steps now and then, so a
// dismissal is never waited on longer than this.
constexpr int kHoldStepMs = 1000;
constexpr int kMsPerSecond = 1000;

}  // namespace

const char* NotificationChangeName(NotificationChange change) {
    switch (change) {
        case NotificationChange::Shown:
            return "shown";
        case NotificationChange::Ended:
            return "ended";
        case NotificationChange::Dismissed:
            return "dismissed";
    }
    return "";
}

NotificationMachine::NotificationMachine(Board& board, Observer observer)
    : board_(board), observer_(std::move(observer)) {}

// Checks run in order and the first refusal stands; a refused notification changes nothing. The
// limit counts the one on the panel as well as the waiting ones.
NotificationReceipt NotificationMachine::Submit(Notification n) {
    NotificationReceipt receipt;
    receipt.refusal = CheckNotification(n);
    if (receipt.refusal == NotificationRefusal::None && Count() >= kMaxNotifications)
        receipt.refusal = NotificationRefusal::QueueFull;
    if (receipt.refusal == NotificationRefusal::None && !n.id.empty() &&
        ((current_ && current_->id == n.id) || queue_.Holds(n.id)))
        receipt.refusal = NotificationRefusal::IdTaken;
    if (!receipt.Taken()) return receipt;
    // MakeId only counts up, so it can hit an id a caller chose; the loop draws again until
    // neither the panel nor the queue has it.
    while (n.id.empty() || (current_ && current_->id == n.id) || queue_.Holds(n.id))
        n.id = queue_.MakeId();
    if (n.priority == NotificationPriority::Alert && current_ &&
        current_->priority == NotificationPriority::Normal) {
        // Shown again from its start once the alerts are over.
        queue_.PutFirst(std::move(*current_));
        // saved_ stays set: the programme's picture is already in it and must not be saved anew
        // from this notification.
        current_.reset();
        begun_ = false;
    }
    receipt.id = n.id;
    // Add returns the number waiting ahead. With an alert on the panel and one more waiting, a new
    // alert gets 1 + 1 = 2; one that has just displaced a normal notification gets 0.
    receipt.place = queue_.Add(n) + (current_ ? 1 : 0);
    return receipt;
}

bool NotificationMachine::Dismiss(const std::string& id) {
    if (current_ && current_->id == id) {
        EndCurrent(NotificationChange::Dismissed);
        return true;
    }
    if (!queue_.Remove(id)) return false;
    Report(id, NotificationChange::Dismissed);
    return true;
}

size_t NotificationMachine::DismissAll() {
    size_t count = 0;
    if (current_) {
        EndCurrent(NotificationChange::Dismissed);
        ++count;
    }
    // TakeAll empties the queue before this loop reports, so a notification an observer submits
    // from here waits in queue_ and is not dismissed with the rest.
    for (const Notification& n : queue_.TakeAll()) {
        Report(n.id, NotificationChange::Dismissed);
        ++count;
    }
    return count;
}

void NotificationMachine::Stop() {
    queue_.TakeAll();
    current_.reset();
    begun_ = false;
    saved_.reset();
    board_.flags.NotificationShowing = false;
}

void NotificationMachine::Report(const std::string& id, NotificationChange change) {
    if (observer_) observer_(NotificationEvent{id, change});
}

void NotificationMachine::EndCurrent(NotificationChange change) {
    // Copied because reset destroys the notification. The report comes last, when the machine no
    // longer counts it as current.
    const std::string id = current_->id;
    current_.reset();
    begun_ = false;
    Report(id, change);
}

void NotificationMachine::Begin() {
    Board& b = board_;
    DisplayState& d = b.display;
    const DisplaySettings& s = b.settings;
    const Notification& n = *current_;
    // The defaults describe a still picture. Only the scrolling kinds set step and end afterwards,
    // so a slide or a fixed split is timed by seconds and ignores repeat.
    showing_ = Showing{};
    showing_.passesLeft = n.repeat;
    switch (n.kind) {
        case NotificationKind::Comment:
            StartCommentText(b, n.text);
            // The banner's kind: laid out as a comment, but painted in every
            // mode whether comments are on or off.
            d.DisplayKind = Kind::TimeBanner;
            showing_.end = CommentScrollEnd(d);
            showing_.step = kCommentStep;
            showing_.delayMs = StepDelayMs(s.commentspeed);
            break;
        case NotificationKind::Split:
            SetSplitColours(b);
            LoadSplitTexts(b, n.headline, n.text);
            d.DisplayKind = Kind::Split;
            if (n.fixed) {
                d.ScrollPos = kSplitTailWords;  // past the lead-in: the first 48 columns
            } else {
                d.ScrollPos = 0;
                showing_.end = SplitScrollEnd(d);
                showing_.step = kSplitStep;
                showing_.delayMs = StepDelayMs(s.splitspeed);
            }
            break;
        case NotificationKind::Slide: {
            b.SetStripColours(DotStripMain, s.animatecolor_d, s.animatecolor_e, s.animatecolor_b);
            // A screen in the comment layout at position 0: upper band first.
            d.ColumnStore.Clear();
            std::span<uint16_t> words = d.ColumnStore.Span(0, 2 * kPanelColumns);
            for (int c = 0; c < kPanelColumns; ++c) {
                // Upper 16 bits go to the even word, lower 16 to the odd one: 0x12345678 in column
                // 3 puts 0x1234 in word 6 and 0x5678 in word 7.
                words[size_t(2 * c)] = static_cast<uint16_t>(n.slide[size_t(c)] >> 16);
                words[size_t(2 * c + 1)] = static_cast<uint16_t>(n.slide[size_t(c)] & 0xFFFF);
            }
            d.TextLength = 0;
            d.DisplayKind = Kind::TimeBanner;
            d.ScrollPos = 0;
            break;
        }
    }
}

// Loops until there is a delay to return or nothing left, so the end of one notification and the
// start of the next fall into one call, without the programme's picture between them.
StepResult NotificationMachine::Step() {
    DisplayState& d = board_.display;
    for (;;) {
        if (!current_) {
            std::optional<Notification> next = queue_.TakeFirst();
            if (!next) {
                if (saved_) {
                    board_.flags.NotificationShowing = false;
                    RestorePanel(board_, *saved_);
                    saved_.reset();
                }
                return std::nullopt;
            }
            // Only the first of a run saves the panel; a later save would capture a notification's
            // picture and hand that back to the programme.
            if (!saved_) {
                saved_ = SavePanel(board_);
                board_.flags.NotificationShowing = true;
            }
            current_ = std::move(*next);
            begun_ = false;
        }
        if (!begun_) {
            Begin();
            begun_ = true;
            Report(current_->id, NotificationChange::Shown);
        }
        if (showing_.step > 0) {
            // Paints, then advances. With end 10 and step 4 from position 0 it paints at 0, 4 and
            // 8, and finds the pass over at 12.
            if (d.ScrollPos < showing_.end) {
                board_.Repaint();
                d.ScrollPos += showing_.step;
                return showing_.delayMs;
            }
            // A repeat of 2 drops to 1 and scrolls again from 0, then drops to 0 and ends.
            if (--showing_.passesLeft > 0) {
                d.ScrollPos = 0;
                continue;
            }
            EndCurrent(NotificationChange::Ended);
            continue;
        }
        const int seconds = current_->seconds;
        if (!showing_.held) {
            showing_.held = true;
            board_.Repaint();
            // The whole time is returned at once, 5000 for 5 seconds. The next call ends a timed
            // picture without reading a clock, so the pacing rests on the caller waiting out the
            // delay.
            return seconds == 0 ? kHoldStepMs : seconds * kMsPerSecond;
        }
        if (seconds == 0) return kHoldStepMs;
        EndCurrent(NotificationChange::Ended);
    }
}

}  // namespace glint
