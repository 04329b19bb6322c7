// SPDX-License-Identifier: MIT
#include "split_display.h"

#include <algorithm>

#include "comment_display.h"
#include "item_files.h"
#include "render_text.h"
#include "text_file.h"

namespace glint {

void FreezeHeadline(Board& board) {
    DisplayState& d = board.display;
    std::copy_n(d.ColumnStore.begin() + kHeadlineFirstWord, kHeadlineWords, d.HeadlineRow.begin());
}

void LoadSplitText(Board& board, int item) {
    LoadTextFile(board, HeadlineFileName(item));
    std::string headline = HeldText(board.display);
    RenderText16(board);
    FreezeHeadline(board);
    LoadTextFile(board, SplitFileName(item));
    board.loadedItem = {Kind::Split, item, std::move(headline), HeldText(board.display)};
    RenderText16(board);
}

void LoadSplitTexts(Board& board, std::string_view headline, std::string_view lower) {
    SetTextBuffer(board.display, headline);
    RenderText16(board);
    FreezeHeadline(board);
    SetTextBuffer(board.display, lower);
    RenderText16(board);
}

void SetSplitColours(Board& board) {
    const DisplaySettings& s = board.settings;
    board.SetStripColours(DotStripLower, s.splitcolor_d_d, s.splitcolor_e_d, s.splitcolor_b);
    board.SetStripColours(DotStripMain, s.splitcolor_d_u, s.splitcolor_e_u, s.splitcolor_b);
}

void StartSplit(Board& board, int item) {
    LoadSplitText(board, item);
    SetSplitColours(board);
    board.display.DisplayKind = Kind::Split;
    board.display.ScrollPos = 0;
}

}  // namespace glint
