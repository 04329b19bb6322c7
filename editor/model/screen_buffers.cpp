// SPDX-License-Identifier: MIT
#include "screen_buffers.h"

#include <algorithm>

namespace glint {

AniScreen& BufferScreen(EditorState& s, int buffer, int n) {
    return s.buffers[buffer].screens[n - 1];
}
const AniScreen& BufferScreen(const EditorState& s, int buffer, int n) {
    return s.buffers[buffer].screens[n - 1];
}
AniScreen& ActiveScreen(EditorState& s, int n) { return BufferScreen(s, s.active, n); }
const AniScreen& ActiveScreen(const EditorState& s, int n) { return BufferScreen(s, s.active, n); }
ScreenBuffer& ActiveBuffer(EditorState& s) { return s.buffers[s.active]; }
const ScreenBuffer& ActiveBuffer(const EditorState& s) { return s.buffers[s.active]; }

const AniScreen& DisplayedScreen(const EditorState& s) {
    // The preview never runs past the count, but keep the index inside storage.
    const int n = std::clamp(s.current + s.previewOffset, 1, kAniMaxScreens);
    return ActiveScreen(s, n);
}

void ShowLimitError(EditorHost& host) { host.ShowWarning(kScreenLimitText, kEditorErrorCaption); }

void UpdateForm(EditorState& s, EditorHost& host) {
    s.shownCurrent = s.current;
    host.FormChanged();
}

void GrowCount(EditorState& s, EditorHost& host, int m) {
    ScreenBuffer& b = ActiveBuffer(s);
    b.count = std::max(b.count, std::min(m, kAniMaxScreens));
    b.shownCount = b.count;
    UpdateForm(s, host);
    s.navMax = b.count;
}

void GoToScreen(EditorState& s, EditorHost& host, int n) {
    s.navPos = n;
    s.current = n;
    ActiveBuffer(s).remembered = n;
    UpdateForm(s, host);
}

namespace {

void GoTo(EditorState& s, EditorHost& host, int n) {
    s.navPos = n;
    s.previewOffset = 0;
    s.current = n;
    ActiveBuffer(s).remembered = n;
    UpdateForm(s, host);
    host.RepaintGrid();
}

}  // namespace

void GoFirst(EditorState& s, EditorHost& host) { GoTo(s, host, 1); }
void GoLast(EditorState& s, EditorHost& host) { GoTo(s, host, ActiveBuffer(s).count); }

void SelectBuffer(EditorState& s, EditorHost& host, int buffer) {
    s.previewOffset = 0;
    s.active = buffer;
    s.buffers[s.lastSelected].remembered = s.current;
    s.lastSelected = buffer;
    ScreenBuffer& b = s.buffers[buffer];
    b.shownCount = b.count;
    s.current = b.remembered;
    s.navMax = b.count;
    s.navPos = s.current;
    UpdateForm(s, host);
    host.RepaintGrid();
}

void SelectBuffer1(EditorState& s, EditorHost& host) { SelectBuffer(s, host, 0); }
void SelectBuffer2(EditorState& s, EditorHost& host) { SelectBuffer(s, host, 1); }
void SelectBuffer3(EditorState& s, EditorHost& host) { SelectBuffer(s, host, 2); }

int Navigate(EditorState& s, EditorHost& host, NavAction action, int thumbPos) {
    if (s.previewOffset != 0) {
        // The screen being previewed becomes current.
        s.current += s.previewOffset;
        s.previewOffset = 0;
    }
    s.navPos = s.current;
    const int count = ActiveBuffer(s).count;
    int p = s.current;
    bool record = false;
    switch (action) {
        case NavAction::LineLeft:
            if (p > 1) p -= 1;
            break;
        case NavAction::LineRight:
            if (p < count) p += 1;
            break;
        case NavAction::PageLeft:
            if (p > 1) p = std::max(p - 5, 1);
            break;
        case NavAction::PageRight:
            if (p < count) p = std::min(p + 5, count);
            break;
        case NavAction::ThumbTrack:
            p = std::clamp(thumbPos, 1, count);
            record = true;
            break;
        case NavAction::ThumbPosition:
        case NavAction::EndScroll:
            break;
    }
    record = record || p != s.current;
    s.current = p;
    ActiveBuffer(s).remembered = p;
    UpdateForm(s, host);
    host.RepaintGrid();
    return record ? p : 0;
}

void TogglePreview(EditorState& s, EditorHost& host) {
    if (s.previewRunning) {
        host.StopPreviewTimer();
        s.previewRunning = false;
        // The screen left on show becomes current, so a click paints the dots
        // the user sees and the arrows go on from there.
        if (s.previewOffset != 0) {
            const int shown = s.current + s.previewOffset;
            s.previewOffset = 0;
            GoToScreen(s, host, shown);
            host.RepaintGrid();
        }
    } else {
        host.StartPreviewTimer();
        s.previewRunning = true;
    }
}

void PreviewTick(EditorState& s, EditorHost& host) {
    s.previewOffset += 1;
    if (ActiveBuffer(s).count - s.current < s.previewOffset) {
        s.previewOffset = 0;
        host.StopPreviewTimer();
        s.previewRunning = false;
    }
    const int shown = s.current + s.previewOffset;
    ActiveBuffer(s).remembered = shown;
    s.shownCurrent = shown;
    host.FormChanged();
    s.navPos = shown;
    host.RepaintGrid();
}

}  // namespace glint
