// SPDX-License-Identifier: MIT
#include "direct_queue.h"

#include "protocol.h"

namespace glint {

// Steps a single sender through two lists, one line per reply. Commit or Resume starts it, Advance
// hands out a line and sets awaiting_, and OnReply clears that, so Advance must be called again
// after each reply. Lines committed to the other list meanwhile wait until a later Commit or
// Resume for it finds the sender idle.
void DirectQueue::Commit(DirectMode mode, std::string line) {
    ListState& list = List(mode);
    list.lines.push_back(std::move(line));
    ++list.queued;
    if (!running_) {
        running_ = true;
        senderMode_ = mode;
    }
}

DirectQueue::Step DirectQueue::Advance(bool canSend) {
    Step step;
    if (!running_ || awaiting_ || !canSend) return step;
    ListState& list = List(senderMode_);
    // queued is read afresh on each call, so a line committed during the run still goes out before
    // Finished.
    if (list.sent == list.queued) {
        running_ = false;
        step.kind = Step::Kind::Finished;
        step.mode = senderMode_;
        return step;
    }
    step.kind = Step::Kind::Send;
    step.mode = senderMode_;
    step.index = list.sent;
    step.line = list.lines[list.sent];
    ++list.sent;
    awaiting_ = true;
    return step;
}

bool DirectQueue::OnReply(std::string_view text) {
    if (!awaiting_ || text != kReplyOk) return false;
    awaiting_ = false;
    return true;
}

bool DirectQueue::OnConnectionLost() {
    const bool wasRunning = running_;
    running_ = false;
    awaiting_ = false;
    return wasRunning;
}

void DirectQueue::Resume(DirectMode mode) {
    if (running_ || !Pending(mode)) return;
    running_ = true;
    senderMode_ = mode;
}

void DirectQueue::Clear(DirectMode mode) { List(mode) = ListState(); }

std::string DirectQueue::SaveText(DirectMode mode) const {
    std::string text;
    for (const std::string& line : Lines(mode)) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace glint
