// SPDX-License-Identifier: MIT
// Undo and redo for every change to the screens. Each edit the user makes
// (a stroke from press to release, an operation, an effect, a paste, a
// capture, an import, RESET, a whole macro replay) becomes one step. A step
// keeps only what changed: for each screen that differs, the changed column
// words XORed between before and after (the same delta undoes and redoes),
// and the counts and the place the user was at. Clipboards are not part of a
// step: undoing a cut brings the screen back and keeps what was copied since.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "screen_buffers.h"

namespace glint {

// The counts and the position of the editor around a step.
struct EditorPlace {
    int active = 0;
    int lastSelected = 0;
    int current = 1;
    std::array<int, kEditorBufferCount> count{};
    std::array<int, kEditorBufferCount> remembered{};
    std::array<int, kEditorBufferCount> shownCount{};
};

class UndoHistory {
public:
    // The worst step (RESET over three full buffers) takes about 500 KB, so the
    // byte limit still holds kMinSteps of them.
    static constexpr int kMaxSteps = 256;
    static constexpr int kMinSteps = 200;
    static constexpr size_t kMaxBytes = size_t{128} << 20;

    UndoHistory();

    // A document was made new or opened: no steps; s is the starting point.
    void Reset(const EditorState& s);
    // An edit begins: the step it makes goes back to this place. Changes
    // made since the last Commit without a Begin become a step of their own.
    void Begin(const EditorState& s);
    // An edit ended: what changed since its Begin (or the last Commit) is one
    // step, and the steps that could be redone are gone. False when nothing
    // changed, which makes no step.
    bool Commit(const EditorState& s);

    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < steps_.size(); }
    // Puts the screens back as they were before (after) the step and makes
    // its place current again, in the buffer it was made in; the modified
    // flag then says whether a save would change the file. False when there
    // is nothing to undo (redo).
    bool Undo(EditorState& s);
    bool Redo(EditorState& s);

    // The file now holds the active buffer as it is (saved, or opened by Reset).
    void MarkSaved(const EditorState& s);
    // Whether saving now would change the file: the active buffer (the one a
    // save writes) differs from what the file was given. A step count cannot
    // tell this: undo may return to a buffer other than the one saved.
    bool SaveWouldChange(const EditorState& s) const;

    size_t StepCount() const { return steps_.size(); }
    size_t Position() const { return position_; }
    // Memory the steps take (the baseline copy of the screens not counted).
    size_t Bytes() const { return bytes_; }

private:
    struct ScreenDelta {
        uint64_t columns = 0;  // bit c: column c changed; its XOR word follows in order
        uint16_t screen = 0;   // 0-based storage index
        uint8_t buffer = 0;
    };
    struct Step {
        EditorPlace before, after;
        std::vector<ScreenDelta> deltas;
        std::vector<uint32_t> words;
        size_t Bytes() const;
    };

    bool Differs(const EditorState& s) const;
    void Apply(EditorState& s, const Step& step, const EditorPlace& place);
    void DropOldest();

    // The screens and place as of the last step: what the next one is taken against.
    std::array<std::vector<AniScreen>, kEditorBufferCount> baseline_;
    EditorPlace baselinePlace_;
    std::optional<EditorPlace> begun_;
    std::deque<Step> steps_;
    size_t position_ = 0;           // steps before it are done, from it on undone
    std::vector<AniScreen> saved_;  // the file's screens as last opened or saved
    size_t bytes_ = 0;
};

EditorPlace PlaceOf(const EditorState& s);

}  // namespace glint
