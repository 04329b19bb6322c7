// SPDX-License-Identifier: MIT
#include "content_store.h"

#include <unistd.h>

#include <cerrno>

#include "ani_format.h"
#include "animation_display.h"
#include "atomic_file.h"
#include "command_catalogue.h"
#include "cp932.h"
#include "item_files.h"
#include "text_file.h"

namespace glint {
namespace {

// Moves comment, split and animation items between numbered files in the board's content folder
// and callers that work in UTF-8. Item numbers are range-checked before a file is touched. Reads
// convert cp932 to UTF-8 and put an unreadable file's message in the item, while writes pass their
// content through ContentTextBytes or AnimationRefusal first, so refused content leaves the old
// file in place. The board is taken by const reference and nothing is cached, so a listing shows
// the files as they are at that call.
constexpr char kNulInText[] = "U+0000 はファイルに書けない文字です。";
constexpr char kNoSuchItem[] = "項目は 1 から 10 までです。";

bool ValidNumber(int number) { return number >= 1 && number <= kItemCount; }

// The error stays 0 unless a write or removal failed; the read faults of ReadAnimation carry only
// their reason.
ContentChange Refuse(ContentFault fault, std::string reason, int error = 0) {
    return {fault, std::move(reason), error};
}

ContentChange NoSuchItem() { return Refuse(ContentFault::NotFound, kNoSuchItem); }

ContentChange WriteFailed(const std::string& name) {
    // Copied before the strings below are built, since that work may change errno; call this
    // straight after the failed write.
    const int error = errno;
    return Refuse(ContentFault::Failed, cp932::ToUtf8(name) + " を書けません。", error);
}

// Length of the UTF-8 sequence at i (1 for a stray byte), with its code point.
size_t NextCharacter(std::string_view text, size_t i, char32_t& code) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    // The lead byte's high bits give the length: 0xE3 >> 4 is 0xE, so three bytes. A continuation
    // byte matches no pattern and gets 0.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    // Stands for every malformed case below; returning 1 with it lets the caller step on by one
    // byte. A properly encoded U+FFFD gives the same code with length 3.
    code = 0xFFFD;
    if (length == 0 || i + length > text.size()) return 1;
    // The mask keeps the lead byte's payload bits: for E3 81 82, 0x7F >> 3 is 0x0F and leaves 3,
    // then 3 << 6 | 1 is 193 and 193 << 6 | 2 is 0x3042.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 1;
        value = value << 6 | (byte(i + k) & 0x3F);
    }
    code = value;
    return length;
}

ContentText ReadText(const Board& board, const std::string& name) {
    ContentText text;
    const TextFileRead read = ReadTextFile(board.PathOf(name));
    // A file that exists but cannot be read still counts as present, so its fault is listed
    // instead of an empty slot.
    text.present = read.status != TextFileStatus::Missing;
    switch (read.status) {
        case TextFileStatus::Ok:
            text.text = cp932::ToUtf8(read.cp932);
            break;
        case TextFileStatus::Missing:
            break;
        case TextFileStatus::TooLarge:
        case TextFileStatus::Other:
            text.fault = FileErrorMessage(board, name, false);
            break;
    }
    return text;
}

// A file that was there is gone; false (errno set) when it could not go.
bool Remove(const Board& board, const std::string& name, bool& removed) {
    if (::unlink(board.PathOf(name).c_str()) == 0) {
        removed = true;
        return true;
    }
    // An absent file is a success that leaves removed as it was, so DeleteItem can go on to a
    // split's other file and still tell when neither existed.
    return errno == ENOENT;
}

}  // namespace

const char* ContentKindName(ContentKind kind) {
    switch (kind) {
        case ContentKind::Comment:
            return "comment";
        case ContentKind::Split:
            return "split";
        case ContentKind::Animation:
            break;
    }
    return "animation";
}

std::optional<ContentKind> ContentKindFromName(std::string_view name) {
    // Matching against ContentKindName keeps both directions in step; a new kind has to be added
    // to this list too. The match is exact, case included.
    for (ContentKind kind : {ContentKind::Comment, ContentKind::Split, ContentKind::Animation})
        if (name == ContentKindName(kind)) return kind;
    return std::nullopt;
}

uint32_t MaxContentTextBytes() { return kTextFileLimit - 1; }

std::optional<std::string> Cp932Text(std::string_view utf8, std::string& reason) {
    std::optional<std::string> bytes = cp932::FromUtf8(utf8);
    // Runs only when the whole text failed to convert, to find the first character to name in the
    // reason.
    for (size_t i = 0; !bytes && i < utf8.size();) {
        char32_t code = 0;
        const size_t length = NextCharacter(utf8, i, code);
        const std::string_view character = utf8.substr(i, length);
        // A malformed byte is shown as the replacement character, which keeps the reason itself
        // valid UTF-8.
        if (code == 0xFFFD || !cp932::FromUtf8(character)) {
            reason = command_text::Unsendable(code == 0xFFFD ? "\xEF\xBF\xBD" : character, code);
            return std::nullopt;
        }
        i += length;
    }
    // Reached without bytes when each character converts alone but the whole text did not; without
    // this return the dereference below would have no value.
    if (!bytes) {
        reason = command_text::Unsendable("\xEF\xBF\xBD", 0xFFFD);
        return std::nullopt;
    }
    // Searching the converted bytes is enough, because cp932 trail bytes start at 0x40 and a zero
    // byte can only be a NUL character.
    if (bytes->find('\0') != std::string::npos) {
        reason = kNulInText;
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> ContentTextBytes(std::string_view utf8, std::string& reason) {
    std::optional<std::string> bytes = Cp932Text(utf8, reason);
    // The limit counts converted bytes: a kana of three UTF-8 bytes takes two here. A longer text
    // is refused whole, not cut.
    if (bytes && bytes->size() > MaxContentTextBytes()) {
        reason = "テキストが長すぎます (cp932 で " + std::to_string(bytes->size()) + " バイト)。" +
                 std::to_string(MaxContentTextBytes()) + " バイト以内にしてください。";
        return std::nullopt;
    }
    return bytes;
}

ContentItem ListItem(const Board& board, ContentKind kind, int number) {
    ContentItem item;
    item.number = number;
    // A number out of range yields an item with nothing present and no fault.
    if (!ValidNumber(number)) return item;
    switch (kind) {
        case ContentKind::Comment:
            item.text = ReadText(board, CommentFileName(number));
            break;
        case ContentKind::Split:
            item.headline = ReadText(board, HeadlineFileName(number));
            item.lower = ReadText(board, SplitFileName(number));
            break;
        case ContentKind::Animation: {
            const std::string name = AnimationFileName(number);
            const AnimationFileRead read = ReadAnimationFile(board.PathOf(name));
            item.present = read.status != AnimationFileStatus::Missing;
            if (read.status != AnimationFileStatus::Ok) {
                // A missing file is just an empty slot, so it gets no message.
                if (item.present) item.fault = FileErrorMessage(board, name, false);
                break;
            }
            item.bytes = read.bytes.size();
            // Rounds up so a started screen counts: 200 bytes give (200 + 191) / 192 = 2, and an
            // empty file gives 0.
            item.screens = int((item.bytes + kAniBytesPerScreen - 1) / kAniBytesPerScreen);
            item.modified = read.modified;
            break;
        }
    }
    return item;
}

ContentListing ListContent(const Board& board) {
    ContentListing listing;
    // Slot i holds item i + 1. One listing looks at up to 40 files, since a split has two.
    for (int i = 0; i < kItemCount; ++i) {
        listing.comments[i] = ListItem(board, ContentKind::Comment, i + 1);
        listing.splits[i] = ListItem(board, ContentKind::Split, i + 1);
        listing.animations[i] = ListItem(board, ContentKind::Animation, i + 1);
    }
    return listing;
}

ContentChange WriteComment(const Board& board, int number, std::string_view utf8) {
    if (!ValidNumber(number)) return NoSuchItem();
    std::string reason;
    const auto bytes = ContentTextBytes(utf8, reason);
    if (!bytes) return Refuse(ContentFault::Refused, reason);
    const std::string name = CommentFileName(number);
    if (!WriteFileAtomically(board.PathOf(name), *bytes)) return WriteFailed(name);
    return {};
}

ContentChange WriteSplit(const Board& board, int number, std::optional<std::string_view> headline,
                         std::optional<std::string_view> lower) {
    if (!ValidNumber(number)) return NoSuchItem();
    struct Row {
        std::optional<std::string_view> utf8;
        std::string name;
        const char* caption;
        // Stays empty for a row the caller left out, which is how the write loop knows to skip it.
        std::optional<std::string> bytes;
    };
    Row rows[] = {{headline, HeadlineFileName(number), "上段: ", {}},
                  {lower, SplitFileName(number), "下段: ", {}}};
    for (Row& row : rows) {
        if (!row.utf8) continue;
        std::string reason;
        row.bytes = ContentTextBytes(*row.utf8, reason);
        // The caption in front tells the caller which of the two rows was refused.
        if (!row.bytes) return Refuse(ContentFault::Refused, row.caption + reason);
    }
    // The headline goes first; the first failure ends the loop and is reported under that row's
    // file name.
    for (const Row& row : rows)
        if (row.bytes && !WriteFileAtomically(board.PathOf(row.name), *row.bytes))
            return WriteFailed(row.name);
    return {};
}

std::string AnimationRefusal(int number, uint64_t size) {
    // Tested first, so an oversized file is called too large even if it also ends inside a screen.
    // Exactly 786,432 bytes, 4096 whole screens, passes.
    if (size > kColumnStoreBytes)
        return cp932::ToUtf8(AnimationFileName(number)) + kFileTooLargeSuffix;
    if (size == 0) return "画面がありません。アニメーションは 192 バイトの画面の並びです。";
    // Stricter than ListItem, which counts a started screen: 200 bytes leave a remainder of 8 and
    // are refused here.
    if (size % kAniBytesPerScreen != 0)
        return "アニメーションは 192 バイトの画面の並びです (" + std::to_string(size) +
               " バイトは画面の途中で終わります)。";
    return {};
}

ContentChange WriteAnimation(const Board& board, int number, std::span<const uint8_t> bytes) {
    if (!ValidNumber(number)) return NoSuchItem();
    if (std::string reason = AnimationRefusal(number, bytes.size()); !reason.empty())
        return Refuse(ContentFault::Refused, reason);
    const std::string name = AnimationFileName(number);
    if (!WriteFileAtomically(board.PathOf(name), bytes)) return WriteFailed(name);
    return {};
}

std::optional<std::vector<uint8_t>> ReadAnimation(const Board& board, int number,
                                                  ContentChange& why) {
    if (!ValidNumber(number)) {
        why = NoSuchItem();
        return std::nullopt;
    }
    const std::string name = AnimationFileName(number);
    AnimationFileRead read = ReadAnimationFile(board.PathOf(name));
    switch (read.status) {
        case AnimationFileStatus::Ok:
            // Clears a fault the caller's object may still hold from an earlier call.
            why = {};
            // The explicit move is needed because a member of a local is not moved on return by
            // itself; without it the whole animation would be copied.
            return std::move(read.bytes);
        case AnimationFileStatus::Missing:
            why = Refuse(ContentFault::NotFound, FileErrorMessage(board, name, true));
            break;
        case AnimationFileStatus::TooLarge:
        case AnimationFileStatus::Other:
            why = Refuse(ContentFault::Failed, FileErrorMessage(board, name, false));
            break;
    }
    return std::nullopt;
}

ContentChange DeleteItem(const Board& board, ContentKind kind, int number) {
    if (!ValidNumber(number)) return NoSuchItem();
    std::vector<std::string> names;
    switch (kind) {
        case ContentKind::Comment:
            names = {CommentFileName(number)};
            break;
        case ContentKind::Split:
            names = {HeadlineFileName(number), SplitFileName(number)};
            break;
        case ContentKind::Animation:
            names = {AnimationFileName(number)};
            break;
    }
    // Shared by all names, so a split with just one of its files left still counts as deleted.
    bool removed = false;
    for (const std::string& name : names) {
        if (Remove(board, name, removed)) continue;
        // Saved before the message is built, for the same reason as in WriteFailed.
        const int error = errno;
        return Refuse(ContentFault::Failed, cp932::ToUtf8(name) + " を消せません。", error);
    }
    if (!removed) return Refuse(ContentFault::NotFound, "その項目のファイルはありません。");
    return {};
}

}  // namespace glint
