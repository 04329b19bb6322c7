// SPDX-License-Identifier: MIT
#include "clock_display.h"

#include <cstdio>
#include <string>

#include "cp932.h"
#include "render_text.h"
#include "split_display.h"
#include "text_file.h"

namespace glint {
namespace {

// The clock's glyph rows 0..15 land on panel rows 8..23: the top 8 in the
// upper band's low byte, the bottom 8 in the lower band's high byte.
constexpr int kBandShift = 8;

std::string Cp932(const char* utf8) { return cp932::FromUtf8(utf8).value_or(std::string()); }

// "%2d" turned into full-width characters byte by byte.
std::string FullWidthNumber(int value) {
    char half[16];
    std::snprintf(half, sizeof half, "%2d", value);
    std::string out;
    for (const char* p = half; *p; ++p) {
        const char c = *p;
        if (c == ' ')
            out += "\x81\x40";  // "　"
        else if (c >= '0' && c <= '9')
            out += {'\x82', static_cast<char>(0x4F + (c - '0'))};  // "０".."９"
        else
            out += c;
    }
    return out;
}

}  // namespace

void ShowClock(Board& board) {
    // Its timer goes on ticking; the next tick after the panel is back shows it.
    if (board.flags.PanelTaken()) return;
    DisplayState& d = board.display;
    const LocalTime now = board.clock.Now();
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", now.hour, now.minute);

    // One toggle for the whole run: the first showing keeps the colon.
    d.ClockBlink = !d.ClockBlink;
    if (!d.ClockBlink) text[kClockColonIndex] = ' ';
    SetTextBuffer(d, std::string_view(text, kClockTextBytes));

    for (uint32_t i = 0; i < kClockTextBytes; ++i) DrawClockGlyph(board, d.TextBuffer[i], i);
    BlankColumns16(d, 0);
    BlankColumns16(d, d.TextLength + 6);
    FreezeHeadline(board);

    BlankColumns(d, 0);
    // Headline columns 44..47 land beyond the panel's last column and are not shown.
    for (int i = 0; i < kHeadlineWords; ++i) {
        const uint32_t column = static_cast<uint32_t>(i + kClockFirstColumn);
        const uint16_t w = d.HeadlineRow[i];
        d.ColumnStore[2 * column] = static_cast<uint16_t>(w >> kBandShift);
        d.ColumnStore[2 * column + 1] = static_cast<uint16_t>((w << kBandShift) & 0xFFFF);
    }

    d.DisplayKind = Kind::Clock;
    board.SetCommentColours();
    board.Repaint();
}

void BuildTimeBanner(Board& board) {
    static const std::string kLead = Cp932("只今の時刻　");
    static const std::string kMonth = Cp932("月"), kDay = Cp932("日"), kHour = Cp932("時"),
                             kMinute = Cp932("分");
    const LocalTime now = board.clock.Now();
    const std::string text = kLead + FullWidthNumber(now.month) + kMonth +
                             FullWidthNumber(now.day) + kDay + FullWidthNumber(now.hour) + kHour +
                             FullWidthNumber(now.minute) + kMinute;
    SetTextBuffer(board.display, text);
}

}  // namespace glint
