// SPDX-License-Identifier: MIT
// Notifications waiting for the panel: bounded, alerts before normal ones,
// arrival order within a priority; each known by an id (given or made).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "bmp48.h"

namespace glint {

// Notifications on the panel and waiting, together.
inline constexpr size_t kMaxNotifications = 32;
// Bytes of a given id (UTF-8); longer ones are refused.
inline constexpr size_t kMaxNotificationIdBytes = 64;
// cp932 bytes of a comment or of either split text: what a comment file may hold.
inline constexpr size_t kMaxNotificationTextBytes = 2047;
inline constexpr int kDefaultNotificationSeconds = 10;
inline constexpr int kMaxNotificationSeconds = 24 * 60 * 60;
inline constexpr int kMaxNotificationRepeat = 100;

enum class NotificationKind { Comment, Split, Slide };
enum class NotificationPriority { Normal, Alert };

struct Notification {
    std::string id;  // empty: one is made
    NotificationKind kind = NotificationKind::Comment;
    std::string text;      // cp932: the comment, or the split's lower row
    std::string headline;  // cp932: the split's upper row
    bool fixed = false;    // split: the first 48 columns stand still instead of scrolling
    ScreenWords slide{};   // slide: 48 column words, bit 31 the top row
    int repeat = 1;        // passes of a comment or a scrolling split
    int seconds = kDefaultNotificationSeconds;  // a still picture's time; 0: until dismissed
    NotificationPriority priority = NotificationPriority::Normal;

    // A comment or a scrolling split; the others stand still.
    bool Scrolls() const {
        return kind == NotificationKind::Comment || (kind == NotificationKind::Split && !fixed);
    }
};

enum class NotificationRefusal {
    None,
    QueueFull,
    IdTaken,  // a notification with this id is on the panel or waiting
    IdTooLong,
    BadRepeat,   // below 1 or above kMaxNotificationRepeat
    BadSeconds,  // below 0 or above kMaxNotificationSeconds
    TextTooLong,
};

// The refusal's words for a channel's error reply (UTF-8).
const char* NotificationRefusalText(NotificationRefusal refusal);

// Checks what Submit would refuse about the notification itself.
NotificationRefusal CheckNotification(const Notification& n);

class NotificationQueue {
public:
    // The waiting notifications in showing order.
    const std::deque<Notification>& Waiting() const { return waiting_; }
    bool Empty() const { return waiting_.empty(); }
    size_t Size() const { return waiting_.size(); }

    // Places n by its priority (behind the others of its priority); a missing
    // id is made ("n1", "n2", ...). Returns its index in Waiting().
    size_t Add(Notification& n);
    // Back at the head of its priority, e.g. a normal one an alert interrupted.
    void PutFirst(Notification n);
    std::optional<Notification> TakeFirst();
    // Removed by id; nullopt when none waits with that id.
    std::optional<Notification> Remove(const std::string& id);
    bool Holds(const std::string& id) const;
    std::deque<Notification> TakeAll();

    // An id no notification uses now: the next made one.
    std::string MakeId();

private:
    size_t EndOf(NotificationPriority p) const;

    std::deque<Notification> waiting_;
    uint64_t made_ = 0;
};

}  // namespace glint
