// SPDX-License-Identifier: MIT
#include "screen_ranges.h"

#include <algorithm>

namespace glint {
namespace {

// Duplicates, deletes, reverses and moves runs of screens inside the active buffer's fixed
// storage. Each operation refuses a backward range or one outside 1..count before touching
// anything, shifts whole screens, adjusts the count and then calls Settle. Settle brings the
// copies of count and position into line, so it has to come last.
bool Valid(const EditorState& s, ScreenRange r) {
    return r.first >= 1 && r.first <= r.last && r.last <= ActiveBuffer(s).count;
}

// Count and current changed: every copy of them follows.
void Settle(EditorState& s, EditorHost& host, int current) {
    ScreenBuffer& b = ActiveBuffer(s);
    // Clamped against the new count: deleting 9..10 of 10 asks for screen 9 and lands on 8.
    s.current = std::clamp(current, 1, b.count);
    b.shownCount = b.count;
    b.remembered = s.current;
    s.navMax = b.count;
    s.navPos = s.current;
    s.previewOffset = 0;
    s.modified = true;
    UpdateForm(s, host);
    host.RepaintGrid();
}

}  // namespace

bool DuplicateRange(EditorState& s, EditorHost& host, ScreenRange r) {
    if (!Valid(s, r)) return false;
    ScreenBuffer& b = ActiveBuffer(s);
    const int n = r.Size();
    if (b.count + n > kAniMaxScreens) {
        ShowLimitError(host);
        return false;
    }
    auto at = [&b](int screen) { return b.screens.begin() + (screen - 1); };
    // Source and target overlap, so the tail is moved from its end. For 3..5 of 10, screens 6..10
    // go to 9..13, then the copy fills 6..8 and screen 6 becomes current.
    std::move_backward(at(r.last + 1), at(b.count + 1), at(b.count + n + 1));
    std::copy(at(r.first), at(r.last + 1), at(r.last + 1));
    b.count += n;
    Settle(s, host, r.last + 1);
    return true;
}

bool DeleteRange(EditorState& s, EditorHost& host, ScreenRange r) {
    if (!Valid(s, r)) return false;
    ScreenBuffer& b = ActiveBuffer(s);
    auto at = [&b](int screen) { return b.screens.begin() + (screen - 1); };
    if (r.Size() == b.count) {
        // An animation keeps one screen.
        *at(1) = AniScreen{};
        b.count = 1;
        Settle(s, host, 1);
        return true;
    }
    // The screens after the range move up; those past the new end keep their
    // dots, as screens beyond the count always do.
    std::move(at(r.last + 1), at(b.count + 1), at(r.first));
    b.count -= r.Size();
    Settle(s, host, r.first);
    return true;
}

bool ReverseRange(EditorState& s, EditorHost& host, ScreenRange r) {
    if (!Valid(s, r)) return false;
    ScreenBuffer& b = ActiveBuffer(s);
    std::reverse(b.screens.begin() + (r.first - 1), b.screens.begin() + r.last);
    Settle(s, host, s.current);
    return true;
}

bool MoveRange(EditorState& s, EditorHost& host, ScreenRange r, int to) {
    if (!Valid(s, r)) return false;
    ScreenBuffer& b = ActiveBuffer(s);
    to = std::clamp(to, 1, b.count - r.Size() + 1);
    // Tested after the clamp, so pushing a range already at the end further right changes nothing
    // and leaves the modified flag alone.
    if (to == r.first) return false;
    auto at = [&b](int screen) { return b.screens.begin() + (screen - 1); };
    // Rotating only the stretch between old and new place keeps the other screens in order. Moving
    // 5..6 to 2 rotates 2..6; moving 2..3 to 5 rotates the same stretch the other way.
    if (to < r.first)
        std::rotate(at(to), at(r.first), at(r.last + 1));
    else
        std::rotate(at(r.first), at(r.last + 1), at(to + r.Size()));
    Settle(s, host, to);
    return true;
}

}  // namespace glint
