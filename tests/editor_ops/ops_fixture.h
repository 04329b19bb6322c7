// SPDX-License-Identifier: MIT
// An editor around a recording host for operation tests, with screens that
// can be told apart and a per-dot view of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "capture.h"
#include "macro_codes.h"
#include "macro_text.h"
#include "recording_editor_host.h"
#include "scratch_dir.h"
#include "screen_buffers.h"

namespace glint::testing {

// Dot (row from the top, column) of a screen.
inline bool Dot(const AniScreen& screen, int row, int column) {
    return (screen[column] >> (31 - row)) & 1;
}
inline void SetDot(AniScreen& screen, int row, int column) {
    screen[column] |= uint32_t{1} << (31 - row);
}

// A reproducible dot pattern; different seeds give different screens.
inline AniScreen RandomScreen(uint32_t seed) {
    std::mt19937 random(seed);
    AniScreen s{};
    for (uint32_t& w : s) w = static_cast<uint32_t>(random());
    return s;
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class EditorFixture : public ::testing::Test {
public:
    EditorState s;
    RecordingEditorHost host;
    CaptureState capture;
    MacroState macro;
    EditorContext ctx{s, host, capture, macro};

    AniScreen& Screen(int n) { return ActiveScreen(s, n); }
    AniScreen& Screen(int buffer, int n) { return BufferScreen(s, buffer, n); }

    // Buffer `buffer` with `count` screens, each a different random pattern;
    // `current` made current when the buffer is the active one.
    void Fill(int buffer, int count, int current, uint32_t seed = 1) {
        ScreenBuffer& b = s.buffers[buffer];
        b.count = b.shownCount = count;
        b.remembered = current;
        for (int n = 1; n <= kAniMaxScreens; ++n) b.screens[n - 1] = RandomScreen(seed * 1000 + n);
        if (buffer == s.active) {
            s.current = current;
            s.navMax = count;
            s.navPos = current;
        }
    }
    void Fill(int count, int current) { Fill(s.active, count, current); }

    int Count() const { return ActiveBuffer(s).count; }
    bool LimitShown() const {
        return host.warnings.size() == 1 &&
               host.warnings[0] ==
                   RecordingEditorHost::Message{kScreenLimitText, kEditorErrorCaption};
    }
};

}  // namespace glint::testing
