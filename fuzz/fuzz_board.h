// SPDX-License-Identifier: MIT
// A signboard for fuzz targets: a host that shows nothing and only counts the
// warnings, a fixed clock and an empty settings store around a Board.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board.h"
#include "board_host.h"
#include "clock.h"
#include "profile_store.h"

namespace glint::fuzz {

class QuietHost : public BoardHost {
public:
    std::vector<std::string> warnings;         // texts, in order
    std::function<bool(LogFont&)> chooseFont;  // the font dialog's answer; Cancel if unset

    void RequestRepaint(bool) override {}
    void ShowWarning(const std::string& text, const std::string&) override {
        warnings.push_back(text);
    }
    bool ChooseFont(LogFont& font) override { return chooseFont && chooseFont(font); }
    void OpenSettings() override {}
    void ShowCursor(bool) override {}
    void StartScheduleTimer() override {}
    void StopScheduleTimer() override {}
    void StartClockTimer() override {}
    void StopClockTimer() override {}
};

struct FuzzBoard {
    QuietHost host;
    SettableClock clock;
    MemoryProfileStore store;
    Board board{host, clock, store};
};

}  // namespace glint::fuzz
