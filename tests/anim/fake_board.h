// A BoardHost that records what the engine asks for, and a Board around it in
// a temporary working folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "board.h"
#include "board_host.h"
#include "clock.h"
#include "profile_store.h"

namespace glint::anim_testing {

class RecordingHost : public BoardHost {
public:
    std::vector<std::string> warnings;  // text, caption appended as "text|caption"
    int repaints = 0;
    int settingsOpened = 0;
    std::function<void()> onSettings;  // runs inside OpenSettings (the modal dialog)
    std::function<void()> onRepaint;

    void RequestRepaint(bool) override {
        ++repaints;
        if (onRepaint) onRepaint();
    }
    void ShowWarning(const std::string& text, const std::string& caption) override {
        warnings.push_back(text + "|" + caption);
    }
    bool ChooseFont(LogFont&) override { return false; }
    void OpenSettings() override {
        ++settingsOpened;
        if (onSettings) onSettings();
    }
    void ShowCursor(bool) override {}
    void StartScheduleTimer() override {}
    void StopScheduleTimer() override {}
    void StartClockTimer() override {}
    void StopClockTimer() override {}
};

// A fresh temporary folder that is the working folder while it lives.
class WorkingFolder {
public:
    WorkingFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "glint-anim-XXXXXX").string();
        dir_ = ::mkdtemp(tmpl.data());
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~WorkingFolder() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path dir_, old_;
};

struct BoardFixture {
    WorkingFolder folder;
    RecordingHost host;
    SettableClock clock;
    MemoryProfileStore store;
    Board board{host, clock, store};
};

}  // namespace glint::anim_testing
