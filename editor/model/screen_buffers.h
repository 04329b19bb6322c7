// SPDX-License-Identifier: MIT
// The editor's state: three screen buffers (select1, select2, select3), the
// current screen, the preview and the clipboards, with the navigation that
// moves between them. No Qt: the front end shows this state and calls in.
// How operations on it are written: editor/model/README.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ani_format.h"
#include "editor_host.h"

namespace glint {

inline constexpr int kEditorBufferCount = 3;  // select1, select2, select3
inline constexpr int kNewScreenCount = 10;    // a new buffer or document: 10 blank screens
// Preview timer 1: the board's default step, so TEST plays as the board does;
// the editor's settings may change it within these.
inline constexpr int kPreviewPeriodMs = 50;
inline constexpr int kMinPreviewPeriodMs = 10;
inline constexpr int kMaxPreviewPeriodMs = 2000;

// Who started an operation: some operations differ when the macro player
// replays them (no modified mark, no message).
enum class Started { ByUser, ByReplay };

inline constexpr char kEditorErrorCaption[] = "エラー発生！";
inline constexpr char kScreenLimitText[] = "スクリーン枚数がオーバーしました。";

// One of select1..select3. `screens` always holds kAniMaxScreens screens;
// only 1..count belong to the animation, the rest keep the dots they last held.
struct ScreenBuffer {
    std::vector<AniScreen> screens = std::vector<AniScreen>(kAniMaxScreens, AniScreen{});
    int count = kNewScreenCount;       // screen count, 1..800
    int remembered = 1;                // remembered current ("カレント" field)
    int shownCount = kNewScreenCount;  // copy of count shown in the "セル数" field
};

struct GridCell {
    int column = 0;  // 0..47
    int row = 0;     // 0..31
    bool operator==(const GridCell&) const = default;
};

struct EditorState {
    std::array<ScreenBuffer, kEditorBufferCount> buffers;
    int active = 0;         // buffer being edited, 0..2 (radio group select1..3)
    int lastSelected = 0;   // buffer whose position was last saved into its remembered current
    int current = 1;        // current screen of the active buffer, 1..count
    int shownCurrent = 1;   // what the current-screen field (1003) shows; the preview moves it
    int previewOffset = 0;  // screens ahead of current that the grid shows
    bool previewRunning = false;
    bool modified = false;  // the document's modified flag
    GridCell lastCell;      // dot last painted by the mouse

    // Navigation scroll bar 1002: range 1..navMax, thumb at navPos.
    int navMax = kNewScreenCount;
    int navPos = 1;

    // Clipboards: one screen, and a range of up to 800 screens.
    AniScreen screenClip{};
    std::vector<AniScreen> rangeClip = std::vector<AniScreen>(kAniMaxScreens, AniScreen{});
    int rangeCount = 0;  // 0..800
};

// Screens, 1-based; n may be any of 1..800.
AniScreen& BufferScreen(EditorState& s, int buffer, int n);
const AniScreen& BufferScreen(const EditorState& s, int buffer, int n);
AniScreen& ActiveScreen(EditorState& s, int n);
const AniScreen& ActiveScreen(const EditorState& s, int n);
ScreenBuffer& ActiveBuffer(EditorState& s);
const ScreenBuffer& ActiveBuffer(const EditorState& s);
// The screen the grid shows: current screen + preview offset.
const AniScreen& DisplayedScreen(const EditorState& s);

// "スクリーン枚数がオーバーしました。" with the caption "エラー発生！".
void ShowLimitError(EditorHost& host);

// Update the form: the current-screen field shows the current screen again.
void UpdateForm(EditorState& s, EditorHost& host);
// Count grows to m: count = max(count, m); shown count follows; form updated;
// navigation range 1..count.
void GrowCount(EditorState& s, EditorHost& host, int m);

// Navigation.
void GoToScreen(EditorState& s, EditorHost& host, int n);  // macro position entry
void GoFirst(EditorState& s, EditorHost& host);
void GoLast(EditorState& s, EditorHost& host);
void SelectBuffer(EditorState& s, EditorHost& host, int buffer);  // 0..2
void SelectBuffer1(EditorState& s, EditorHost& host);
void SelectBuffer2(EditorState& s, EditorHost& host);
void SelectBuffer3(EditorState& s, EditorHost& host);

// Messages of the navigation scroll bar.
enum class NavAction {
    LineLeft,
    LineRight,
    PageLeft,
    PageRight,
    ThumbTrack,
    ThumbPosition,
    EndScroll
};
// Runs one scroll message. Returns the screen to record as a position entry
// when recording is on (0 when the message changed nothing worth recording).
int Navigate(EditorState& s, EditorHost& host, NavAction action, int thumbPos = 0);

// Preview button 1100 and each tick of its timer. Stopping it makes the
// screen on show the current screen.
void TogglePreview(EditorState& s, EditorHost& host);
void PreviewTick(EditorState& s, EditorHost& host);

}  // namespace glint
