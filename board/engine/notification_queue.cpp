// SPDX-License-Identifier: MIT
#include "notification_queue.h"

#include <algorithm>

namespace glint {

// Checks notifications and keeps the waiting ones in showing order. waiting_ holds alerts before
// normal ones, each group in order of arrival, except that PutFirst puts one back at the head of
// its group. Add and PutFirst find their place through EndOf, which relies on that order, so an
// insert that ignored it would upset later ones. TakeFirst then only has to take the front.
const char* NotificationRefusalText(NotificationRefusal refusal) {
    switch (refusal) {
        case NotificationRefusal::QueueFull:
            return "通知の待ちがいっぱいです（32 件）";
        case NotificationRefusal::IdTaken:
            return "この id の通知はすでにあります";
        case NotificationRefusal::IdTooLong:
            return "id が長すぎます（64 バイトまで）";
        case NotificationRefusal::BadRepeat:
            return "repeat は 1 から 100 までです";
        case NotificationRefusal::BadSeconds:
            return "seconds は 0 から 86400 までです";
        case NotificationRefusal::TextTooLong:
            return "文字が多すぎます（2047 バイトまで）";
        case NotificationRefusal::None:
            break;
    }
    return "";
}

NotificationRefusal CheckNotification(const Notification& n) {
    // Limits are inclusive, and the first failing check names the refusal. The two texts are
    // measured separately, in bytes rather than characters.
    if (n.id.size() > kMaxNotificationIdBytes) return NotificationRefusal::IdTooLong;
    if (n.repeat < 1 || n.repeat > kMaxNotificationRepeat) return NotificationRefusal::BadRepeat;
    if (n.seconds < 0 || n.seconds > kMaxNotificationSeconds)
        return NotificationRefusal::BadSeconds;
    if (n.text.size() > kMaxNotificationTextBytes || n.headline.size() > kMaxNotificationTextBytes)
        return NotificationRefusal::TextTooLong;
    return NotificationRefusal::None;
}

size_t NotificationQueue::EndOf(NotificationPriority p) const {
    if (p == NotificationPriority::Normal) return waiting_.size();
    // The first normal one marks the end of the alerts, or the queue's end when there is none.
    // With two alerts and one normal waiting, an alert goes in at 2 and a normal one at 3.
    return size_t(std::find_if(waiting_.begin(), waiting_.end(),
                               [](const Notification& w) {
                                   return w.priority == NotificationPriority::Normal;
                               }) -
                  waiting_.begin());
}

size_t NotificationQueue::Add(Notification& n) {
    if (n.id.empty()) n.id = MakeId();
    const size_t at = EndOf(n.priority);
    waiting_.insert(waiting_.begin() + ptrdiff_t(at), n);
    return at;
}

void NotificationQueue::PutFirst(Notification n) {
    // An interrupted normal one still waits behind the alerts: with two of them waiting it goes to
    // index 2, ahead of the other normal ones.
    const size_t at =
        n.priority == NotificationPriority::Alert ? 0 : EndOf(NotificationPriority::Alert);
    waiting_.insert(waiting_.begin() + ptrdiff_t(at), std::move(n));
}

std::optional<Notification> NotificationQueue::TakeFirst() {
    if (waiting_.empty()) return std::nullopt;
    Notification n = std::move(waiting_.front());
    waiting_.pop_front();
    return n;
}

std::optional<Notification> NotificationQueue::Remove(const std::string& id) {
    auto at = std::find_if(waiting_.begin(), waiting_.end(),
                           [&](const Notification& w) { return w.id == id; });
    if (at == waiting_.end()) return std::nullopt;
    Notification n = std::move(*at);
    waiting_.erase(at);
    return n;
}

bool NotificationQueue::Holds(const std::string& id) const {
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [&](const Notification& w) { return w.id == id; });
}

std::deque<Notification> NotificationQueue::TakeAll() {
    std::deque<Notification> all;
    all.swap(waiting_);
    return all;
}

// TakeAll leaves the counter alone, so emptying the queue does not bring old generated ids back;
// ids given by callers are not looked at here.
std::string NotificationQueue::MakeId() { return "n" + std::to_string(++made_); }

}  // namespace glint
