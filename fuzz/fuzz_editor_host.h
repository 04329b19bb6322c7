// SPDX-License-Identifier: MIT
// An editor host for fuzz targets: shows nothing, cancels every dialog and
// counts the warnings.
#pragma once

#include <string>

#include "screen_buffers.h"

namespace glint::fuzz {

class QuietEditorHost : public EditorHost {
public:
    int warnings = 0;

    void ShowWarning(const std::string&, const std::string&) override { ++warnings; }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void FormChanged() override {}
    void RepaintGrid() override {}
    void StartPreviewTimer() override {}
    void StopPreviewTimer() override {}
    bool ChooseFont(LogFont&) override { return false; }
    bool AskCaptureText(const std::string&, int, std::string&) override { return false; }
    bool AskOpenFileName(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    bool AskSaveFileName(const std::string&, const std::string&, const std::string&,
                         std::string&) override {
        return false;
    }
};

// The invariants every operation keeps; aborts when one is broken.
inline void CheckEditorInvariants(const EditorState& s) {
    for (const ScreenBuffer& b : s.buffers)
        if (b.count < 1 || b.count > kAniMaxScreens || b.remembered < 1 ||
            b.remembered > kAniMaxScreens)
            __builtin_trap();
    if (s.current < 1 || s.current > ActiveBuffer(s).count) __builtin_trap();
    if (s.rangeCount < 0 || s.rangeCount > kAniMaxScreens) __builtin_trap();
}

}  // namespace glint::fuzz
