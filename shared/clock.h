// SPDX-License-Identifier: MIT
// Local time of the machine, behind an interface so tests can set the time.
#pragma once

namespace glint {

struct LocalTime {
    int year = 2000;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Now() const = 0;
};

class SystemClock : public Clock {
public:
    LocalTime Now() const override;
};

// A clock that shows whatever the test sets.
class SettableClock : public Clock {
public:
    explicit SettableClock(LocalTime t = {}) : now_(t) {}
    LocalTime Now() const override { return now_; }
    void Set(const LocalTime& t) { now_ = t; }
    void SetTime(int hour, int minute, int second = 0) {
        now_.hour = hour;
        now_.minute = minute;
        now_.second = second;
    }

private:
    LocalTime now_;
};

}  // namespace glint
