// SPDX-License-Identifier: MIT
// Server mode's command worker: runs the remote's commands one at a time as a
// paced step machine and answers each on the connection it came from.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "board.h"
#include "board_status.h"
#include "protocol.h"

namespace glint {

// Commands of one connection that may wait at a time; each connection has its own.
inline constexpr size_t kMaxQueuedCommands = 32;

// Where a connection's commands come from; each kind has its own share of
// the queue, so the whole queue stays bounded and no kind crowds out another.
enum class QueueShare { Remotes, Sources };

// What became of a TCP remote's frame: queued, refused past its limits (the
// remote is then cut off), or ignored (the board is closing).
enum class FrameTaken { Queued, Full, Ignored };

// The queue's bounds: per connection, and in all for each share.
struct QueueLimits {
    size_t perConnection = kMaxQueuedCommands;
    size_t remotes = 8 * kMaxQueuedCommands;  // the TCP remotes' places, 32 each
    size_t sources = 8 * kMaxQueuedCommands;  // web and MQTT together
};

class CommandWorker {
public:
    // Called with the connection and "ok"; never for a connection reported closed.
    using ReplyFn = std::function<void(uint64_t connection, const std::string& reply)>;

    CommandWorker(Board& board, ReplyFn reply, QueueLimits limits = {});

    // Records a received text behind every waiting command, whatever its
    // connection; false when this connection already has its limit waiting,
    // or its share of the queue is full (the caller then closes it). Nothing
    // runs here: the step machine does. Constant time.
    bool Enqueue(std::string_view text, uint64_t connection,
                 QueueShare share = QueueShare::Remotes);
    // Length-0 frames: they run nothing, but each takes a place in the
    // connection's queue until its turn, as a command does, so a stream of
    // them is cut off like a flood of commands. False past the limit.
    bool EnqueueEmpty(uint64_t connection, size_t count, QueueShare share = QueueShare::Remotes);

    // The connection went away. A command of it in progress runs to its end,
    // its reply dropped; every command of it still waiting, clock commands
    // too, goes with it, so closing and reconnecting never grows the queue.
    void ConnectionClosed(uint64_t connection);

    // Every command of this share still waiting is dropped, unanswered (a
    // running one goes on); how many there were. The TCP remotes' share is
    // left alone: each of them waits for the "ok" of what it sent.
    size_t DropWaiting(QueueShare share);

    // True while a command executes or waits.
    bool HasWork() const { return current_.has_value() || !queue_.empty(); }
    // Commands of this connection waiting to start.
    size_t Waiting(uint64_t connection) const;
    // A command of this connection waits or runs.
    bool Busy(uint64_t connection) const;

    // Mode, what the last command showed, the queue and the clock.
    BoardStatus Status() const;
    // Counts every change of Status(): queue, running command, what is shown.
    uint64_t StatusRevision() const { return revision_; }

    // One step: starts the next command or advances the running one. Returns
    // the delay in ms before the next step, or nullopt when nothing is left.
    std::optional<int> Step();

    // Closing: a running scroll ends at once (the server scroll is already
    // Ended), its reply is still sent; waiting commands are dropped.
    void FinishForClose();

private:
    struct Queued {
        std::optional<Command> command;  // none for a length-0 frame
        uint64_t connection = 0;
        QueueShare share = QueueShare::Remotes;
    };
    struct Running {
        Command command;
        uint64_t connection = 0;
        bool connectionGone = false;  // its reply goes nowhere
        uint32_t end = 0;             // ScrollPos at which the scroll ends
        uint32_t step = 0;            // band words per advancing step
        int delayMs = 0;
    };

    bool Admit(uint64_t connection, size_t count, QueueShare share) const;
    void Push(std::optional<Command> command, uint64_t connection, QueueShare share);
    // Takes the front of the queue off its counts.
    Queued PopFront();
    size_t& ShareCount(QueueShare share) {
        return share == QueueShare::Remotes ? remotesWaiting_ : sourcesWaiting_;
    }
    void Begin(Command command, uint64_t connection);
    void Finish();
    void Shows(ShowingKind kind, std::string headline = {}, std::string text = {});

    Board& board_;
    ReplyFn reply_;
    QueueLimits limits_;
    std::deque<Queued> queue_;                      // arrival order over all connections
    std::unordered_map<uint64_t, size_t> waiting_;  // per connection, none kept at 0
    size_t remotesWaiting_ = 0;
    size_t sourcesWaiting_ = 0;
    std::optional<Running> current_;
    ShowingKind showing_ = ShowingKind::Nothing;
    std::string headline_;  // cp932, as shown
    std::string text_;
    bool clockOn_ = false;
    uint64_t revision_ = 0;
};

}  // namespace glint
