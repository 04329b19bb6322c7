// SPDX-License-Identifier: MIT
// The board's content folder as a list of items and the checked changes of
// one item: comments, split displays (headline and lower row) and animations,
// 1..10 each. Texts cross this interface as UTF-8 and are written as cp932
// under the limits the board reads them with; every write replaces the whole
// file atomically, so the board reads the old or the new file, never half,
// and shows a change from the next time it loads the item.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board.h"
#include "display_settings.h"

namespace glint {

enum class ContentKind { Comment, Split, Animation };

// "comment", "split", "animation": the kinds as routes and logs name them.
const char* ContentKindName(ContentKind kind);
std::optional<ContentKind> ContentKindFromName(std::string_view name);

// One text file of an item as the board would read it now.
struct ContentText {
    bool present = false;
    std::string text;   // UTF-8; empty when absent or unreadable
    std::string fault;  // why the board cannot show it (its file message), else empty
};

struct ContentItem {
    int number = 0;  // 1..10
    // Comment: text. Split: headline and lower.
    ContentText text, headline, lower;
    // Animation: the file's size, the screens the board shows (a started
    // screen counts) and its modification time (seconds since the epoch).
    bool present = false;
    uint64_t bytes = 0;
    int screens = 0;
    int64_t modified = 0;
    std::string fault;

    bool Present() const { return present || text.present || headline.present || lower.present; }
};

struct ContentListing {
    std::array<ContentItem, kItemCount> comments, splits, animations;
};

ContentListing ListContent(const Board& board);
ContentItem ListItem(const Board& board, ContentKind kind, int number);

// The result of a change; reason (UTF-8, Japanese) says why it was refused.
enum class ContentFault {
    None,
    Refused,   // the content breaks a rule of its file (422)
    NotFound,  // no such item number, or nothing to delete (404)
    Failed,    // the file could not be written or removed (500); errno in `error`
};
struct ContentChange {
    ContentFault fault = ContentFault::None;
    std::string reason;
    int error = 0;
    bool Ok() const { return fault == ContentFault::None; }
};

// The most cp932 bytes a comment, headline or lower-row text may have: the
// board refuses a file of kTextFileLimit bytes or more.
uint32_t MaxContentTextBytes();

// cp932 of a UTF-8 text, or why it has none (a character cp932 lacks, a NUL).
std::optional<std::string> Cp932Text(std::string_view utf8, std::string& reason);
// cp932 of a UTF-8 text as a content file holds it, or why it cannot be one
// (a character cp932 lacks, a NUL, too long).
std::optional<std::string> ContentTextBytes(std::string_view utf8, std::string& reason);

// "comment%d.txt" from the text.
ContentChange WriteComment(const Board& board, int number, std::string_view utf8);
// "headline%d.txt" and "comment_split%d.txt"; a row left out keeps its file.
// Both rows are checked before either is written.
ContentChange WriteSplit(const Board& board, int number, std::optional<std::string_view> headline,
                         std::optional<std::string_view> lower);

// Why the board would refuse these bytes as an animation: empty for whole
// 192-byte screens within the board's limit.
std::string AnimationRefusal(int number, uint64_t size);
// "animate%d.ani" from the bytes, checked first.
ContentChange WriteAnimation(const Board& board, int number, std::span<const uint8_t> bytes);
// The animation's bytes as the board would load them; nullopt (with the
// change's fault) when it is missing or the board could not load it.
std::optional<std::vector<uint8_t>> ReadAnimation(const Board& board, int number,
                                                  ContentChange& why);

// Removes the item's files (a split's two). NotFound when none was there.
ContentChange DeleteItem(const Board& board, ContentKind kind, int number);

}  // namespace glint
