// SPDX-License-Identifier: MIT
#include "undo_history.h"

#include <algorithm>
#include <cstring>

namespace glint {

EditorPlace PlaceOf(const EditorState& s) {
    EditorPlace p;
    p.active = s.active;
    p.lastSelected = s.lastSelected;
    p.current = s.current;
    for (int b = 0; b < kEditorBufferCount; ++b) {
        p.count[b] = s.buffers[b].count;
        p.remembered[b] = s.buffers[b].remembered;
        p.shownCount[b] = s.buffers[b].shownCount;
    }
    return p;
}

size_t UndoHistory::Step::Bytes() const {
    return sizeof(Step) + deltas.capacity() * sizeof(ScreenDelta) +
           words.capacity() * sizeof(uint32_t);
}

UndoHistory::UndoHistory() {
    for (auto& screens : baseline_) screens.assign(kAniMaxScreens, AniScreen{});
}

void UndoHistory::Reset(const EditorState& s) {
    for (int b = 0; b < kEditorBufferCount; ++b) baseline_[b] = s.buffers[b].screens;
    baselinePlace_ = PlaceOf(s);
    begun_.reset();
    steps_.clear();
    position_ = 0;
    bytes_ = 0;
    MarkSaved(s);
}

void UndoHistory::MarkSaved(const EditorState& s) {
    const ScreenBuffer& b = ActiveBuffer(s);
    saved_.assign(b.screens.begin(), b.screens.begin() + b.count);
}

bool UndoHistory::SaveWouldChange(const EditorState& s) const {
    const ScreenBuffer& b = ActiveBuffer(s);
    return size_t(b.count) != saved_.size() ||
           !std::equal(saved_.begin(), saved_.end(), b.screens.begin());
}

bool UndoHistory::Differs(const EditorState& s) const {
    for (int b = 0; b < kEditorBufferCount; ++b) {
        if (s.buffers[b].count != baselinePlace_.count[b]) return true;
        if (std::memcmp(s.buffers[b].screens.data(), baseline_[b].data(),
                        kAniMaxScreens * sizeof(AniScreen)) != 0)
            return true;
    }
    return false;
}

void UndoHistory::Begin(const EditorState& s) {
    if (Differs(s)) Commit(s);
    begun_ = PlaceOf(s);
}

bool UndoHistory::Commit(const EditorState& s) {
    const EditorPlace before = begun_.value_or(baselinePlace_);
    begun_.reset();
    const EditorPlace after = PlaceOf(s);
    if (!Differs(s)) {
        baselinePlace_ = after;
        return false;
    }
    Step step;
    step.before = before;
    step.after = after;
    // The counts of the step are its own; the place's other fields may have
    // moved between steps without making one.
    step.before.count = baselinePlace_.count;
    step.before.shownCount = baselinePlace_.count;
    for (int b = 0; b < kEditorBufferCount; ++b) {
        const std::vector<AniScreen>& now = s.buffers[b].screens;
        std::vector<AniScreen>& old = baseline_[b];
        for (int n = 0; n < kAniMaxScreens; ++n) {
            if (now[n] == old[n]) continue;
            ScreenDelta d;
            d.buffer = static_cast<uint8_t>(b);
            d.screen = static_cast<uint16_t>(n);
            for (int c = 0; c < kAniColumns; ++c) {
                const uint32_t x = now[n][c] ^ old[n][c];
                if (x == 0) continue;
                d.columns |= uint64_t{1} << c;
                step.words.push_back(x);
            }
            step.deltas.push_back(d);
            old[n] = now[n];
        }
    }
    step.deltas.shrink_to_fit();
    step.words.shrink_to_fit();
    baselinePlace_ = after;

    // What could be redone is gone.
    while (steps_.size() > position_) {
        bytes_ -= steps_.back().Bytes();
        steps_.pop_back();
    }
    bytes_ += step.Bytes();
    steps_.push_back(std::move(step));
    position_ = steps_.size();
    while (steps_.size() > kMaxSteps || (bytes_ > kMaxBytes && steps_.size() > 1)) DropOldest();
    return true;
}

void UndoHistory::DropOldest() {
    bytes_ -= steps_.front().Bytes();
    steps_.pop_front();
    position_ -= 1;
}

void UndoHistory::Apply(EditorState& s, const Step& step, const EditorPlace& place) {
    size_t w = 0;
    for (const ScreenDelta& d : step.deltas) {
        AniScreen& screen = s.buffers[d.buffer].screens[d.screen];
        AniScreen& base = baseline_[d.buffer][d.screen];
        for (int c = 0; c < kAniColumns; ++c) {
            if (!(d.columns >> c & 1)) continue;
            screen[c] ^= step.words[w];
            base[c] ^= step.words[w];
            ++w;
        }
    }
    for (int b = 0; b < kEditorBufferCount; ++b) {
        ScreenBuffer& buffer = s.buffers[b];
        buffer.count = place.count[b];
        buffer.shownCount = place.count[b];
        buffer.remembered = std::clamp(place.remembered[b], 1, buffer.count);
    }
    s.active = place.active;
    s.lastSelected = place.lastSelected;
    s.current = std::clamp(place.current, 1, ActiveBuffer(s).count);
    ActiveBuffer(s).remembered = s.current;
    s.shownCurrent = s.current;
    s.previewOffset = 0;
    s.navMax = ActiveBuffer(s).count;
    s.navPos = s.current;
    baselinePlace_ = PlaceOf(s);
    begun_.reset();
}

bool UndoHistory::Undo(EditorState& s) {
    Commit(s);  // an edit still open (a stroke) is a step of its own first
    if (!CanUndo()) return false;
    position_ -= 1;
    const Step& step = steps_[position_];
    Apply(s, step, step.before);
    s.modified = SaveWouldChange(s);
    return true;
}

bool UndoHistory::Redo(EditorState& s) {
    Commit(s);  // a change not yet a step ends what could be redone
    if (!CanRedo()) return false;
    const Step& step = steps_[position_];
    position_ += 1;
    Apply(s, step, step.after);
    s.modified = SaveWouldChange(s);
    return true;
}

}  // namespace glint
