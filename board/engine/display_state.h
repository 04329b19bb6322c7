// SPDX-License-Identifier: MIT
// The panel's content: band words that every display writes and the painter
// reads. A band word holds 16 vertically adjacent dots of one column, bit 15 on top.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace glint {

inline constexpr int kPanelColumns = 48;
inline constexpr int kPanelRows = 32;
inline constexpr uint32_t kColumnStoreWords = 393216;  // 786,432 bytes
inline constexpr uint32_t kColumnStoreBytes = kColumnStoreWords * 2;
inline constexpr int kHeadlineWords = 48;
inline constexpr uint32_t kTextBufferBytes = 2304;

// What the panel shows; the numbers are the ones the painting code and the
// tests have always used (4 is none).
enum class Kind : int {
    Comment = 0,
    Split = 1,
    Animation = 2,
    TimeBanner = 3,  // the cycle's time banner (comment layout)
    Clock = 5,
};

struct DisplayState {
    std::vector<uint16_t> ColumnStore = std::vector<uint16_t>(kColumnStoreWords, 0);
    std::array<uint16_t, kHeadlineWords> HeadlineRow{};
    std::array<uint8_t, kTextBufferBytes> TextBuffer{};
    uint32_t TextLength = 0;  // bytes after loading, cells after rendering
    uint32_t ScrollPos = 0;   // in band words
    Kind DisplayKind = Kind::Comment;
    bool ClockBlink = false;  // the clock's colon toggle: one for the whole run, never reset
};

// Clears 96 band words from word 8 * unit (48 columns of the 32-dot layout).
void BlankColumns(DisplayState& d, uint32_t unit);
// Clears 48 band words from word 8 * unit (48 columns of the 16-dot layout).
void BlankColumns16(DisplayState& d, uint32_t unit);

}  // namespace glint
