// SPDX-License-Identifier: MIT
// The editor's state: three screen buffers (select1, select2, select3), the
// current screen, the preview and the clipboards, with the navigation that
// moves between them. No Qt: the front end shows this state and calls in.
//
// How operations are written on this state
// -----------------------------------------
// * Every editing operation is one free function taking the state and the
//   host: `void ScrollUp(EditorState& s, EditorHost& host);`. The front end's
//   button, menu and toolbar handlers and the macro player call the same
//   function; a variant that differs when replayed takes a `Started` argument
//   (Started::ByUser / Started::ByReplay) instead of a second function.
// * Screens are 1-based everywhere, as the user sees them. Use ActiveScreen(s, n)
//   / BufferScreen(s, b, n) to reach a screen; every buffer always holds
//   kAniMaxScreens screens, so any n in 1..800 is valid storage.
// * "Read the form" needs nothing: the front end writes every user-editable
//   control into the state as soon as it changes. "Preview offset = 0" is
//   `s.previewOffset = 0` (the preview timer keeps running).
// * "Update the form" is UpdateForm(s, host); "count grows to m" is
//   GrowCount(s, host, m); "repaint the grid" is host.RepaintGrid(); "marks the
//   document modified" is `s.modified = true`. Navigation scroll range and
//   position live in navMax / navPos; the front end applies them, together with
//   every other control value, after each call into the model returns and
//   whenever FormChanged() is called.
// * Messages the user must see (limits, questions) go through the host, which
//   shows them modally and returns when they are closed:
//   ShowLimitError(host) for "スクリーン枚数がオーバーしました。"; texts are UTF-8.
// * A refused operation changes nothing (check the limit before writing).
// * Recording macro entries is the handler's job (front end), never the
//   operation's: operations know nothing about recording.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ani_format.h"
#include "bmp48.h"
#include "log_font.h"

namespace glint {

struct GifFrames;
struct GifImportOptions;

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

// What the model asks of the program around it. The Qt front end shows
// dialogs modally; an operation that calls one waits inside the call.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    // Modal message box with the warning icon and OK.
    virtual void ShowWarning(const std::string& text, const std::string& caption) = 0;
    // Modal question with the question icon, Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;

    // The controls take the state's values (fields, radio group, scroll bar).
    virtual void FormChanged() = 0;
    // Invalidate the grid without erasing it.
    virtual void RepaintGrid() = 0;

    // Preview timer 1 (kPreviewPeriodMs unless set); each tick calls PreviewTick.
    virtual void StartPreviewTimer() = 0;
    virtual void StopPreviewTimer() = 0;

    // Font dialog initialised from font; true and the chosen font on OK.
    virtual bool ChooseFont(LogFont& font) = 0;
    // Text dialog of the macro player ("文字入力　１６×１６ドット" or the 32 one),
    // at most maxBytes cp932 bytes; true and the text (cp932) on OK.
    virtual bool AskCaptureText(const std::string& caption, int maxBytes, std::string& text) = 0;
    // File dialogs: filter as the dialog shows it (e.g. "ﾏｸﾛ ﾌｧｲﾙ (*.mcr) |*.mcr||"),
    // default extension without the dot. True and a local path on OK.
    virtual bool AskOpenFileName(const std::string& filter, const std::string& defaultExt,
                                 std::string& path) = 0;
    virtual bool AskSaveFileName(const std::string& filter, const std::string& defaultExt,
                                 const std::string& initialName, std::string& path) = 0;

    // A picture file's first bytes (at most kScreenBitmapMaxBytes) as a screen,
    // dark pixels lit. This one knows the exact 318-byte form only (WrongSize
    // for anything else); a host with an image library reads every BMP layout.
    virtual ScreenBitmap DecodeBitmap(std::string_view file);

    // "GIF取込"'s options for a decoded GIF, shown with a preview of its first
    // frame and what it makes against room, the screens that fit; true and
    // the chosen options on OK. A host without windows takes them as given.
    virtual bool ChooseGifImport(const GifFrames& gif, int room, GifImportOptions& options);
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
