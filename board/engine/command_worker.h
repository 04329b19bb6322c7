// Server mode's command worker: runs the remote's commands one at a time as a
// paced step machine and answers each on the connection it came from.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "board.h"
#include "protocol.h"

namespace glint {

inline constexpr size_t kMaxQueuedCommands = 32;

class CommandWorker {
public:
    // Called with the connection and "ok"; never for a connection reported closed.
    using ReplyFn = std::function<void(uint64_t connection, const std::string& reply)>;

    CommandWorker(Board& board, ReplyFn reply);

    // Records a received text; false when the queue is full (the caller then
    // closes that connection). Nothing runs here: the step machine does.
    bool Enqueue(std::string_view text, uint64_t connection);

    // The connection went away: its commands still run, their replies are dropped.
    void ConnectionClosed(uint64_t connection);

    // True while a command executes or waits.
    bool HasWork() const { return current_.has_value() || !queue_.empty(); }

    // One step: starts the next command or advances the running one. Returns
    // the delay in ms before the next step, or nullopt when nothing is left.
    std::optional<int> Step();

    // Closing: a running scroll ends at once (the server-mode flag is already
    // clear), its reply is still sent; waiting commands are dropped.
    void FinishForClose();

private:
    enum class Phase { Scroll, Done };
    struct Running {
        Command command;
        uint64_t connection = 0;
        uint32_t end = 0;    // ScrollPos at which the scroll ends
        uint32_t step = 0;   // band words per advancing step
        int delayMs = 0;
    };

    void Begin(Command command, uint64_t connection);
    void Finish();
    bool Closed(uint64_t connection) const;

    Board& board_;
    ReplyFn reply_;
    std::deque<std::pair<std::string, uint64_t>> queue_;
    std::optional<Running> current_;
    std::deque<uint64_t> closed_;  // recently closed connections
};

}  // namespace glint
