#include "comment_display.h"

#include "item_files.h"
#include "render_text.h"
#include "text_file.h"

namespace glint {

void LoadCommentText(Board& board, int item) {
    LoadTextFile(board, CommentFileName(item));
    RenderText32(board);  // renders whatever the load left, an empty text too
}

void StartComment(Board& board, int item) {
    LoadCommentText(board, item);
    board.SetCommentColours();
    board.display.DisplayKind = kKindComment;
    board.display.ScrollPos = 0;
}

void StartCommentText(Board& board, std::string_view text) {
    board.SetCommentColours();
    SetTextBuffer(board.display, text);
    RenderText32(board);
    board.display.DisplayKind = kKindComment;
    board.display.ScrollPos = 0;
}

void LoadStartupComment(Board& board) {
    const SelectedItems& list = board.settings.commentList;
    board.flags.startupLoading = true;
    if (list.Count() > 0) {
        LoadTextFile(board, CommentFileName(static_cast<int>(list.indexes[0]) + 1));
    } else {
        // Only a hand-edited store selects no comment: start with an empty one.
        board.display.TextLength = 0;
    }
    board.flags.startupLoading = false;
    RenderText32(board);
}

}  // namespace glint
