// SPDX-License-Identifier: MIT
// A board with real fonts in a working folder that holds numbered items whose
// contents say which item they are, and a way to name what the panel shows.
#pragma once

#include <optional>
#include <string>

#include "board_fixture.h"
#include "display_settings.h"
#include "item_files.h"

namespace glint::testing {

struct SequenceFixture {
    BoardFixture f;
    Board& board = f.board;
    RecordingHost& host = f.host;

    SequenceFixture() {
        f.UseRealFonts();
        for (int n = 1; n <= kItemCount; ++n) {
            WorkingFolder::Write(CommentFileName(n), "C" + std::to_string(n));
            WorkingFolder::Write(HeadlineFileName(n), "H" + std::to_string(n));
            WorkingFolder::Write(SplitFileName(n), "S" + std::to_string(n));
            // Animation n: n + 1 screens, so its length names it.
            WorkingFolder::Write(AnimationFileName(n), std::string(192 * (n + 1), char(n)));
        }
    }

    void Select(const char* comments, const char* splits, const char* animations) {
        DisplaySettings& s = board.settings;
        s.CommentSelect = comments, s.SplitSelect = splits, s.AnimateSelect = animations;
        s.commentList = BuildSelectedItems(comments);
        s.splitList = BuildSelectedItems(splits);
        s.animateList = BuildSelectedItems(animations);
    }
    void Types(bool comment, bool split, bool animate, bool jikoku) {
        DisplaySettings& s = board.settings;
        s.Comment = comment, s.Split = split, s.Animate = animate, s.Jikoku = jikoku;
    }

    // "C3", "S2", "A1" or "T": the item that DisplayKind and the loaded text say is on show.
    std::string Shown() const {
        const DisplayState& d = board.display;
        auto text = [&] {
            return std::string(d.TextBuffer.begin(), d.TextBuffer.begin() + d.TextLength);
        };
        switch (d.DisplayKind) {
            case Kind::Comment:
            case Kind::Split:
                return text();
            case Kind::Animation:
                return "A" + std::to_string(d.TextLength / 192 - 1);
            case Kind::TimeBanner:
                return "T";
            default:
                return "kind" + std::to_string(int(d.DisplayKind));
        }
    }

    // Called after every step (and once after the start-up comment): the item
    // that this step brought on show, if it did. Kind 0 while Comment is off
    // is never painted; the next step passes over it to the next type.
    std::optional<std::string> NewItem() {
        const DisplayState& d = board.display;
        if (d.DisplayKind == Kind::Comment && !board.settings.Comment) return std::nullopt;
        std::string shown = Shown();
        const bool fresh = d.ScrollPos == 0 || shown != lastShown_ || d.ScrollPos < lastPos_;
        lastShown_ = shown;
        lastPos_ = d.ScrollPos;
        if (!fresh) return std::nullopt;
        return shown;
    }

private:
    std::string lastShown_;
    uint32_t lastPos_ = 0;
};

}  // namespace glint::testing
