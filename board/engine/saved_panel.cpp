// SPDX-License-Identifier: MIT
#include "saved_panel.h"

#include <algorithm>

namespace glint {

// Copies the panel's state out of the board and later writes it back, so that a temporary display
// can draw into the same DisplayState in between. SavePanel has to run before that display draws.
// ShowUnlitPanel counts as one: it overwrites the columns, kind and scroll position and keeps no
// copy itself.
SavedPanel SavePanel(const Board& board) {
    const DisplayState& d = board.display;
    SavedPanel saved;
    const uint16_t* words = d.ColumnStore.data();
    saved.words.assign(words, words + d.ColumnStore.WrittenEnd());
    saved.headline = d.HeadlineRow;
    saved.text = d.TextBuffer;
    saved.textLength = d.TextLength;
    saved.scrollPos = d.ScrollPos;
    saved.kind = d.DisplayKind;
    saved.colours = board.colours;
    return saved;
}

void RestorePanel(Board& board, const SavedPanel& saved) {
    DisplayState& d = board.display;
    d.ColumnStore.Clear();
    std::span<uint16_t> to = d.ColumnStore.Span(0, saved.words.size());
    std::copy_n(saved.words.begin(), to.size(), to.begin());
    d.HeadlineRow = saved.headline;
    d.TextBuffer = saved.text;
    d.TextLength = saved.textLength;
    d.ScrollPos = saved.scrollPos;
    d.DisplayKind = saved.kind;
    // Compared before the colours are assigned below; afterwards both sides would be equal and the
    // background would not be erased.
    const bool backgroundChanged =
        board.colours.windowBackgroundRgb != saved.colours.windowBackgroundRgb;
    board.colours = saved.colours;
    board.host.RequestRepaint(backgroundChanged);
}

void ShowUnlitPanel(Board& board) {
    DisplayState& d = board.display;
    BlankColumns(d, 0);
    // The clock's layout shows words 0..95 at any scroll position: all blank.
    d.DisplayKind = Kind::Clock;
    d.ScrollPos = 0;
    board.Repaint();
}

}  // namespace glint
