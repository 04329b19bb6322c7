// SPDX-License-Identifier: MIT
// The direct page's two lists of finished lines and their sender. Lines are
// queued in commit order; the sender sends them one at a time, the next only
// after the signboard has answered the previous one with "ok". It is a step
// machine on the page's thread: Advance is called after every event that may
// let it go on (a commit, a reply, a new connection) and says what to do.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glint {

enum class DirectMode { Standard = 0, Split = 1 };

class DirectQueue {
public:
    struct Step {
        enum class Kind { None, Send, Finished };
        Kind kind = Kind::None;
        DirectMode mode = DirectMode::Standard;
        size_t index = 0;  // Send: the list item being sent, to be selected
        std::string line;  // Send: its text
    };

    // Appends a finished line to the mode's list and starts a sender for that
    // mode unless one runs.
    void Commit(DirectMode mode, std::string line);

    // With canSend, a running sender that is not waiting takes its next line
    // (counting it as sent), or ends when its list is done. Without, it holds
    // its lines.
    Step Advance(bool canSend);

    // A received text; true when it was the "ok" the sender waited for.
    bool OnReply(std::string_view text);

    // The connection closed, was closed or could not be made: the reply for
    // the line in flight will never come. That line stays counted as sent; the
    // sender stops and the lines not yet sent wait for Resume. True when a
    // sender was running.
    bool OnConnectionLost();

    // On a new connection: starts a sender for mode when that list has lines
    // not yet sent and none runs.
    void Resume(DirectMode mode);

    // Empties the mode's list and its counters.
    void Clear(DirectMode mode);

    const std::vector<std::string>& Lines(DirectMode mode) const { return List(mode).lines; }
    size_t Queued(DirectMode mode) const { return List(mode).queued; }
    size_t Sent(DirectMode mode) const { return List(mode).sent; }
    bool Pending(DirectMode mode) const { return Sent(mode) != Queued(mode); }
    bool SenderRunning() const { return running_; }
    bool AwaitingReply() const { return awaiting_; }
    DirectMode SenderMode() const { return senderMode_; }

    // The page's saved form of a list: every line followed by CR LF.
    std::string SaveText(DirectMode mode) const;

private:
    struct ListState {
        std::vector<std::string> lines;
        size_t queued = 0;
        size_t sent = 0;
    };
    ListState& List(DirectMode mode) { return lists_[static_cast<size_t>(mode)]; }
    const ListState& List(DirectMode mode) const { return lists_[static_cast<size_t>(mode)]; }

    std::array<ListState, 2> lists_;
    bool running_ = false;
    bool awaiting_ = false;
    DirectMode senderMode_ = DirectMode::Standard;
};

}  // namespace glint
