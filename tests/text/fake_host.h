// A BoardHost that records what the engine asked for, and a Board around it
// in a temporary working folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board.h"
#include "board_host.h"
#include "clock.h"
#include "freetype_glyph_source.h"
#include "profile_store.h"

namespace glint::testing {

class FakeHost : public BoardHost {
public:
    struct Warning {
        std::string text, caption;
    };
    std::vector<Warning> warnings;
    std::vector<std::string> calls;  // "repaint", "repaint-erase", "cursor+", "cursor-", ...

    void RequestRepaint(bool erase) override {
        calls.push_back(erase ? "repaint-erase" : "repaint");
    }
    void ShowWarning(const std::string& text, const std::string& caption) override {
        warnings.push_back({text, caption});
        calls.push_back("warning");
    }
    bool ChooseFont(LogFont&) override {
        calls.push_back("choose-font");
        return false;
    }
    void OpenSettings() override { calls.push_back("settings"); }
    void ShowCursor(bool show) override { calls.push_back(show ? "cursor+" : "cursor-"); }
    void StartScheduleTimer() override { calls.push_back("timer1-start"); }
    void StopScheduleTimer() override { calls.push_back("timer1-stop"); }
    void StartClockTimer() override { calls.push_back("timer2-start"); }
    void StopClockTimer() override { calls.push_back("timer2-stop"); }
};

// Runs each test inside its own temporary folder, which becomes the working folder.
class WorkingFolder {
public:
    WorkingFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "glint-text-XXXXXX").string();
        dir_ = ::mkdtemp(tmpl.data());
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~WorkingFolder() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path dir_, old_;
};

struct BoardFixture {
    WorkingFolder folder;
    FakeHost host;
    SettableClock clock;
    MemoryProfileStore store;
    FreeTypeGlyphSourceFactory factory;  // outlives the boards' fonts
    Board board{host, clock, store};

    // The default fonts ("ＭＳ ゴシック" at 16 and 32 dots, the clock font) on the real IPA faces.
    void UseRealFonts() { board.CreateFonts(factory); }
};

}  // namespace glint::testing
