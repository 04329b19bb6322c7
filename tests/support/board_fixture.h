// SPDX-License-Identifier: MIT
// A BoardHost that records what the engine asked for, a temporary folder that
// is the working folder while it lives, and a Board around both.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "board.h"
#include "board_host.h"
#include "clock.h"
#include "freetype_glyph_source.h"
#include "profile_store.h"
#include "scratch_dir.h"

namespace glint::testing {

// Every request lands in `calls` in order ("repaint", "repaint-erase", "warning",
// "choose-font", "settings", "cursor+", "cursor-", "timer1-start", "timer1-stop",
// "timer2-start", "timer2-stop"); some also keep their own tally or details.
class RecordingHost : public BoardHost {
public:
    struct Warning {
        std::string text, caption;
        bool operator==(const Warning&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Warning& w) {
            return os << '"' << w.text << "\" / \"" << w.caption << '"';
        }
    };

    std::vector<std::string> calls;
    std::vector<Warning> warnings;
    int repaints = 0;
    int settingsOpened = 0;
    int cursorShows = 0;  // net count: +1 per show, -1 per hide

    std::vector<LogFont> dialogShown;             // the font each font dialog opened with
    std::vector<std::optional<LogFont>> choices;  // its answers in turn; nullopt = Cancel
    bool* closingOnDialog = nullptr;              // set to true when a font dialog opens

    std::function<void()> onRepaint;
    std::function<void()> onSettings;  // runs inside OpenSettings (the modal dialog)

    void RequestRepaint(bool erase) override {
        calls.push_back(erase ? "repaint-erase" : "repaint");
        ++repaints;
        if (onRepaint) onRepaint();
    }
    void ShowWarning(const std::string& text, const std::string& caption) override {
        warnings.push_back({text, caption});
        calls.push_back("warning");
    }
    bool ChooseFont(LogFont& font) override {
        calls.push_back("choose-font");
        dialogShown.push_back(font);
        if (closingOnDialog) *closingOnDialog = true;
        const size_t turn = dialogShown.size() - 1;
        if (turn >= choices.size() || !choices[turn]) return false;
        font = *choices[turn];
        return true;
    }
    void OpenSettings() override {
        calls.push_back("settings");
        ++settingsOpened;
        if (onSettings) onSettings();
    }
    void ShowCursor(bool show) override {
        calls.push_back(show ? "cursor+" : "cursor-");
        cursorShows += show ? 1 : -1;
    }
    void StartScheduleTimer() override { calls.push_back("timer1-start"); }
    void StopScheduleTimer() override { calls.push_back("timer1-stop"); }
    void StartClockTimer() override { calls.push_back("timer2-start"); }
    void StopClockTimer() override { calls.push_back("timer2-stop"); }
};

// A scratch folder that is the working folder while it lives. Tests may take
// permissions away; the scratch folder gives them back so it can go.
class WorkingFolder {
public:
    WorkingFolder() : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(scratch_.Path());
    }
    ~WorkingFolder() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    // Throws (failing the test) when the file cannot be written whole.
    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream out(name, std::ios::binary);
        out << bytes;
        out.close();
        if (!out) throw std::system_error(errno, std::generic_category(), "write " + name);
    }

private:
    std::filesystem::path old_;
    ScratchDir scratch_;
};

// name (UTF-8) in the current folder, as a missing file's message names it.
inline std::string InCurrentFolder(const std::string& name) {
    return std::filesystem::current_path().string() + "/" + name;
}

// A board on an empty settings store (so both fonts are "ＭＳ ゴシック") in
// its own working folder.
struct BoardFixture {
    WorkingFolder folder;
    RecordingHost host;
    SettableClock clock;
    MemoryProfileStore store;
    FreeTypeGlyphSourceFactory factory;  // outlives the board's fonts
    Board board{host, clock, store};

    // The default fonts ("ＭＳ ゴシック" at 16 and 32 dots, the clock font) on the real IPA faces.
    void UseRealFonts() { board.CreateFonts(factory); }

    // Puts bytes in the text buffer as if a file had been loaded.
    void SetText(const std::string& bytes) {
        std::copy(bytes.begin(), bytes.end(), board.display.TextBuffer.begin());
        board.display.TextLength = static_cast<uint32_t>(bytes.size());
    }
};

}  // namespace glint::testing
