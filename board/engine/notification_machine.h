// SPDX-License-Identifier: MIT
// Notifications on the panel: a paced step machine of its own that takes the
// panel over from whichever machine shows the programme (sequencer, schedule
// player, command worker), shows the waiting notifications one after another
// and then gives the panel back exactly as it found it. The programme's
// machine is simply not stepped meanwhile (NotificationMachine::HoldsPanel),
// so it goes on from the step where it stood.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "board.h"
#include "notification_queue.h"
#include "saved_panel.h"
#include "sequencer.h"

namespace glint {

enum class NotificationChange { Shown, Ended, Dismissed };
// "shown", "ended", "dismissed".
const char* NotificationChangeName(NotificationChange change);

struct NotificationEvent {
    std::string id;
    NotificationChange change = NotificationChange::Shown;
    bool operator==(const NotificationEvent&) const = default;
};

struct NotificationReceipt {
    NotificationRefusal refusal = NotificationRefusal::None;
    std::string id;
    // How many notifications show before it: 0 when it is the next to show
    // (or shows at once).
    size_t place = 0;
    bool Taken() const { return refusal == NotificationRefusal::None; }
};

class NotificationMachine {
public:
    using Observer = std::function<void(const NotificationEvent&)>;

    explicit NotificationMachine(Board& board, Observer observer = {});

    // Queues a notification. An alert over a normal one on the panel makes
    // that one wait again at the head of the normal ones, to be shown from
    // its start; an alert on the panel is never interrupted. Nothing is shown
    // here: step the machine at once (its next step shows the head).
    NotificationReceipt Submit(Notification n);

    // Ends the one on the panel or drops a waiting one; false when no
    // notification has that id. Step at once afterwards.
    bool Dismiss(const std::string& id);
    // Every one, on the panel and waiting; how many there were.
    size_t DismissAll();

    // True while a notification is on the panel or waits for it: the
    // programme's machine must not step.
    bool HoldsPanel() const { return current_.has_value() || !queue_.Empty() || saved_; }
    const Notification* Current() const { return current_ ? &*current_ : nullptr; }
    const NotificationQueue& Queue() const { return queue_; }
    size_t Count() const { return queue_.Size() + (current_ ? 1 : 0); }
    // The programme's panel while a notification holds it, else null.
    const SavedPanel* Saved() const { return saved_ ? &*saved_ : nullptr; }

    // One step: takes the panel (saving what is on it) and shows the head of
    // the queue, or advances the one on show and, when it has ended, begins
    // the next. With nothing left it gives the panel back (restored and
    // repainted) and finishes (nullopt): the programme may step again.
    StepResult Step();

    // Closing: everything dropped without a word, the panel left as it is.
    void Stop();

private:
    struct Showing {
        uint32_t end = 0;   // ScrollPos where a pass ends
        uint32_t step = 0;  // band words per step; 0: a still picture
        int delayMs = 0;
        int passesLeft = 0;
        bool held = false;  // a still picture has had its first step
    };

    void Begin();
    void EndCurrent(NotificationChange change);
    void Report(const std::string& id, NotificationChange change);

    Board& board_;
    Observer observer_;
    NotificationQueue queue_;
    std::optional<Notification> current_;
    Showing showing_;
    bool begun_ = false;               // current_ has been put on the panel
    std::optional<SavedPanel> saved_;  // the programme's panel while taken
};

}  // namespace glint
