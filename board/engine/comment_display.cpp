// SPDX-License-Identifier: MIT
#include "comment_display.h"

#include "item_files.h"
#include "render_text.h"
#include "text_file.h"

namespace glint {

// What the text buffer holds now, before rendering turns TextLength into cells.
std::string HeldText(const DisplayState& d) {
    return std::string(reinterpret_cast<const char*>(d.TextBuffer.data()), d.TextLength);
}

void LoadCommentText(Board& board, int item) {
    LoadTextFile(board, CommentFileName(item));
    board.loadedItem = {Kind::Comment, item, {}, HeldText(board.display)};
    RenderText32(board);  // renders whatever the load left, an empty text too
}

void StartComment(Board& board, int item) {
    LoadCommentText(board, item);
    board.SetCommentColours();
    board.display.DisplayKind = Kind::Comment;
    board.display.ScrollPos = 0;
}

void StartCommentText(Board& board, std::string_view text) {
    board.SetCommentColours();
    SetTextBuffer(board.display, text);
    RenderText32(board);
    board.display.DisplayKind = Kind::Comment;
    board.display.ScrollPos = 0;
}

void LoadStartupComment(Board& board) {
    const SelectedItems& list = board.settings.commentList;
    board.flags.startupLoading = true;
    // While comments are off the first step passes over it: read no file, so
    // a missing one greets nobody with a message.
    if (list.Count() > 0 && board.settings.Comment) {
        const int item = static_cast<int>(list.indexes[0]) + 1;
        LoadTextFile(board, CommentFileName(item));
        board.loadedItem = {Kind::Comment, item, {}, HeldText(board.display)};
    } else {
        // Comments off, or a hand-edited store that selects none: an empty one.
        board.display.TextLength = 0;
    }
    board.flags.startupLoading = false;
    RenderText32(board);
}

}  // namespace glint
