// SPDX-License-Identifier: MIT
// Screen operations on the active buffer's screens (1-based, storage 1..800).
#include "screen_ops.h"

#include <algorithm>
#include <functional>

namespace glint {
namespace {

constexpr int kScrollUpDownFrames = 32;     // 31 shifted screens and a blank one
constexpr int kScrollLeftRightFrames = 16;  // a third of the width
constexpr int kShift16 = 16;
constexpr int kSelect1 = 0, kSelect2 = 1, kSelect3 = 2;
constexpr char kResetQuestion[] = "ＲＥＳＥＴしますか？";
constexpr char kConfirmCaption[] = "確認";

// The common end of an operation that changed the screens: repaint, then the
// modified mark, whoever started it (a replay's changes are as easily lost).
bool Finish(EditorState& s, EditorHost& host) {
    host.RepaintGrid();
    s.modified = true;
    return true;
}

// The end of one that only filled a clipboard.
bool FinishUnchanged(EditorHost& host) {
    host.RepaintGrid();
    return true;
}

int Count(const EditorState& s) { return ActiveBuffer(s).count; }

// After the count or the current screen changed: shown count, remembered
// current, form and navigation follow the active buffer.
void CountChanged(EditorState& s, EditorHost& host) {
    ScreenBuffer& b = ActiveBuffer(s);
    b.shownCount = b.count;
    b.remembered = s.current;
    UpdateForm(s, host);
    s.navMax = b.count;
    s.navPos = s.current;
}

uint32_t ShiftedLeft(uint32_t w, int n) { return n >= 32 ? 0 : w << n; }
uint32_t ShiftedRight(uint32_t w, int n) { return n >= 32 ? 0 : w >> n; }

AniScreen ColumnsMoved(const AniScreen& src, int by) {  // by > 0 moves the picture left
    AniScreen out{};
    for (int c = 0; c < kAniColumns; ++c) {
        const int from = c + by;
        if (from >= 0 && from < kAniColumns) out[c] = src[from];
    }
    return out;
}

// Copies screens cur..count into the range clipboard.
void TakeRange(EditorState& s) {
    s.rangeCount = Count(s) - s.current + 1;
    for (int i = 0; i < s.rangeCount; ++i) s.rangeClip[i] = ActiveScreen(s, s.current + i);
}

// Select2's screen n; screens past the 800th hold nothing.
const AniScreen& Select2Screen(const EditorState& s, int n) {
    static const AniScreen kBlank{};
    return n <= kAniMaxScreens ? BufferScreen(s, kSelect2, n) : kBlank;
}

enum class Combine { And, Or };

void CombineInto(AniScreen& out, const AniScreen& a, const AniScreen& b, Combine how) {
    if (how == Combine::And)
        for (int c = 0; c < kAniColumns; ++c) out[c] = a[c] & b[c];
    else
        for (int c = 0; c < kAniColumns; ++c) out[c] = a[c] | b[c];
}

void BeginCompose(EditorState& s, Started by) {
    if (by != Started::ByUser) return;
    s.previewOffset = 0;
    ActiveBuffer(s).remembered = s.current;
}

bool Compose(EditorState& s, EditorHost& host, Started by, Combine how) {
    BeginCompose(s, by);
    const int c1 = s.buffers[kSelect1].remembered;
    const int c2 = s.buffers[kSelect2].remembered;
    const int c3 = s.buffers[kSelect3].remembered;
    CombineInto(BufferScreen(s, kSelect3, c3), BufferScreen(s, kSelect1, c1), Select2Screen(s, c2),
                how);
    return Finish(s, host);
}

bool ComposeToEnd(EditorState& s, EditorHost& host, Started by, Combine how) {
    BeginCompose(s, by);
    const ScreenBuffer& b1 = s.buffers[kSelect1];
    const int c1 = b1.remembered;
    const int c2 = s.buffers[kSelect2].remembered;
    ScreenBuffer& b3 = s.buffers[kSelect3];
    const int c3 = b3.remembered;
    const int m = b1.count - c1 + 1;  // select1's current screen to its last
    if (c3 + m - 1 > kAniMaxScreens) {
        ShowLimitError(host);
        return false;
    }
    for (int i = 0; i < m; ++i)
        CombineInto(BufferScreen(s, kSelect3, c3 + i), BufferScreen(s, kSelect1, c1 + i),
                    Select2Screen(s, c2 + i), how);
    b3.count = std::max(b3.count, c3 + m - 1);
    b3.shownCount = b3.count;
    UpdateForm(s, host);
    s.navMax = Count(s);
    return Finish(s, host);
}

// Dot shifts of one screen by one step.
void RowsUp(AniScreen& a) {
    for (uint32_t& w : a) w <<= 1;
}
void RowsDown(AniScreen& a) {
    for (uint32_t& w : a) w >>= 1;
}
void ColumnsLeft(AniScreen& a) { a = ColumnsMoved(a, 1); }
void ColumnsRight(AniScreen& a) { a = ColumnsMoved(a, -1); }

bool ShiftCurrent(EditorState& s, EditorHost& host, void (*step)(AniScreen&), int times) {
    for (int i = 0; i < times; ++i) step(ActiveScreen(s, s.current));
    return Finish(s, host);
}

}  // namespace

bool GenerateFrames(EditorState& s, EditorHost& host, int frames,
                    const std::function<AniScreen(const AniScreen&, int)>& frame) {
    s.previewOffset = 0;
    if (s.current + frames > kAniMaxScreens) {
        ShowLimitError(host);
        return false;
    }
    const AniScreen source = ActiveScreen(s, s.current);
    for (int k = 1; k <= frames; ++k) ActiveScreen(s, s.current + k) = frame(source, k);
    GrowCount(s, host, s.current + frames);
    return Finish(s, host);
}

bool ScrollUp(EditorState& s, EditorHost& host, Started) {
    return GenerateFrames(s, host, kScrollUpDownFrames, [](const AniScreen& src, int k) {
        AniScreen out{};
        for (int c = 0; c < kAniColumns; ++c) out[c] = ShiftedLeft(src[c], k);
        return out;
    });
}

bool ScrollDown(EditorState& s, EditorHost& host, Started) {
    return GenerateFrames(s, host, kScrollUpDownFrames, [](const AniScreen& src, int k) {
        AniScreen out{};
        for (int c = 0; c < kAniColumns; ++c) out[c] = ShiftedRight(src[c], k);
        return out;
    });
}

bool ScrollLeft(EditorState& s, EditorHost& host, Started) {
    return GenerateFrames(s, host, kScrollLeftRightFrames,
                          [](const AniScreen& src, int k) { return ColumnsMoved(src, k); });
}

bool ScrollRight(EditorState& s, EditorHost& host, Started) {
    return GenerateFrames(s, host, kScrollLeftRightFrames,
                          [](const AniScreen& src, int k) { return ColumnsMoved(src, -k); });
}

bool ReverseOrder(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    auto& screens = ActiveBuffer(s).screens;
    std::reverse(screens.begin() + (s.current - 1), screens.begin() + Count(s));
    return Finish(s, host);
}

bool CopyToAll(EditorState& s, EditorHost&, Started) {
    s.previewOffset = 0;
    const AniScreen source = ActiveScreen(s, s.current);
    for (int n = 1; n <= Count(s); ++n) ActiveScreen(s, n) = source;
    s.modified = true;
    return true;
}

bool CopyScreen(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    s.screenClip = ActiveScreen(s, s.current);
    return FinishUnchanged(host);
}

bool CopyToEnd(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    TakeRange(s);
    return FinishUnchanged(host);
}

bool CutScreen(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    s.screenClip = ActiveScreen(s, s.current);
    ActiveScreen(s, s.current) = AniScreen{};
    return Finish(s, host);
}

bool CutToEnd(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    TakeRange(s);
    for (int n = s.current; n <= Count(s); ++n) ActiveScreen(s, n) = AniScreen{};
    return Finish(s, host);
}

bool PasteScreen(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    ActiveScreen(s, s.current) = s.screenClip;
    return Finish(s, host);
}

bool PasteAll(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    const int r = s.rangeCount;
    if (s.current + r - 1 > kAniMaxScreens) {
        ShowLimitError(host);
        return false;
    }
    if (r == 0) return FinishUnchanged(host);
    for (int i = 0; i < r; ++i) ActiveScreen(s, s.current + i) = s.rangeClip[i];
    GrowCount(s, host, s.current + r - 1);
    return Finish(s, host);
}

bool InvertScreen(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    for (uint32_t& w : ActiveScreen(s, s.current)) w = ~w;
    return Finish(s, host);
}

bool InvertToEnd(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    for (int n = s.current; n <= Count(s); ++n)
        for (uint32_t& w : ActiveScreen(s, n)) w = ~w;
    return Finish(s, host);
}

bool InsertScreen(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    ScreenBuffer& b = ActiveBuffer(s);
    if (b.count >= kAniMaxScreens) {
        ShowLimitError(host);
        return false;
    }
    std::move_backward(b.screens.begin() + (s.current - 1), b.screens.begin() + b.count,
                       b.screens.begin() + b.count + 1);
    ActiveScreen(s, s.current) = AniScreen{};
    b.count += 1;
    CountChanged(s, host);
    return Finish(s, host);
}

bool AppendScreen(EditorState& s, EditorHost& host, Started by) {
    s.previewOffset = 0;
    ScreenBuffer& b = ActiveBuffer(s);
    if (b.count >= kAniMaxScreens) {
        // The user is told; a replay passes over it silently.
        if (by == Started::ByUser) ShowLimitError(host);
        return false;
    }
    b.count += 1;
    ActiveScreen(s, b.count) = AniScreen{};
    CountChanged(s, host);
    return Finish(s, host);
}

bool DeleteScreen(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    ScreenBuffer& b = ActiveBuffer(s);
    if (b.count < 2) return false;
    std::move(b.screens.begin() + s.current, b.screens.begin() + b.count,
              b.screens.begin() + (s.current - 1));
    b.count -= 1;
    s.current = std::min(s.current, b.count);
    CountChanged(s, host);
    return Finish(s, host);
}

bool DropLastScreen(EditorState& s, EditorHost& host, Started) {
    s.previewOffset = 0;
    ScreenBuffer& b = ActiveBuffer(s);
    if (b.count < 2) return false;
    b.count -= 1;  // the dropped screen keeps its dots in storage
    s.current = std::min(s.current, b.count);
    CountChanged(s, host);
    return Finish(s, host);
}

bool AndCompose(EditorState& s, EditorHost& host, Started by) {
    return Compose(s, host, by, Combine::And);
}
bool OrCompose(EditorState& s, EditorHost& host, Started by) {
    return Compose(s, host, by, Combine::Or);
}
bool AndComposeToEnd(EditorState& s, EditorHost& host, Started by) {
    return ComposeToEnd(s, host, by, Combine::And);
}
bool OrComposeToEnd(EditorState& s, EditorHost& host, Started by) {
    return ComposeToEnd(s, host, by, Combine::Or);
}

bool ShiftUp(EditorState& s, EditorHost& host, Started) { return ShiftCurrent(s, host, RowsUp, 1); }
bool ShiftDown(EditorState& s, EditorHost& host, Started) {
    return ShiftCurrent(s, host, RowsDown, 1);
}
bool ShiftLeft(EditorState& s, EditorHost& host, Started) {
    return ShiftCurrent(s, host, ColumnsLeft, 1);
}
bool ShiftRight(EditorState& s, EditorHost& host, Started) {
    return ShiftCurrent(s, host, ColumnsRight, 1);
}
bool ShiftLeft16(EditorState& s, EditorHost& host, Started) {
    return ShiftCurrent(s, host, ColumnsLeft, kShift16);
}
bool ShiftRight16(EditorState& s, EditorHost& host, Started) {
    return ShiftCurrent(s, host, ColumnsRight, kShift16);
}

bool ResetEditor(EditorState& s, EditorHost& host) {
    if (!host.AskYesNo(kResetQuestion, kConfirmCaption)) return false;
    s.active = kSelect1;
    s.lastSelected = kSelect1;
    s.current = 1;
    s.previewOffset = 0;
    for (ScreenBuffer& b : s.buffers) {
        std::fill(b.screens.begin(), b.screens.end(), AniScreen{});
        b.count = kNewScreenCount;
        b.shownCount = kNewScreenCount;
        b.remembered = 1;
    }
    s.screenClip = AniScreen{};
    std::fill(s.rangeClip.begin(), s.rangeClip.end(), AniScreen{});
    s.rangeCount = 0;
    s.navMax = kNewScreenCount;
    s.navPos = 1;
    UpdateForm(s, host);
    return Finish(s, host);
}

}  // namespace glint
