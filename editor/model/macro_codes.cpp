// SPDX-License-Identifier: MIT
// The macro code table.
#include "macro_codes.h"

#include <array>

#include "bitmap_io.h"
#include "cp932.h"
#include "effects.h"
#include "screen_ops.h"

namespace glint {
namespace {

// An operation on the screen state alone, lifted to the table's signature.
template <bool (*Op)(EditorState&, EditorHost&, Started)>
bool Screen(EditorContext& ctx, Started by) {
    return Op(ctx.state, ctx.host, by);
}

// Navigation of the view: never refused, the same for user and replay.
template <void (*Op)(EditorState&, EditorHost&)>
bool Navigation(EditorContext& ctx, Started) {
    Op(ctx.state, ctx.host);
    return true;
}

// Replay asks for the text that the user would have typed into the form; a
// cancelled dialog keeps the previous text, and the capture runs either way.
template <CaptureSize size>
bool Capture(EditorContext& ctx, Started by) {
    const bool dots16 = size == CaptureSize::Dots16;
    if (by == Started::ByReplay) {
        const int maxBytes = dots16 ? kCapture16MaxBytes : kCapture32MaxBytes;
        std::string typed;
        if (ctx.host.AskCaptureText(dots16 ? kCaptureText16Caption : kCaptureText32Caption,
                                    maxBytes, typed)) {
            (dots16 ? ctx.capture.text16 : ctx.capture.text32) =
                cp932::TruncateOnCharBoundary(typed, maxBytes);
            UpdateForm(ctx.state, ctx.host);
        }
    }
    return dots16 ? Capture16(ctx.state, ctx.host, ctx.capture, by)
                  : Capture32(ctx.state, ctx.host, ctx.capture, by);
}

bool Import(EditorContext& ctx, Started by) {
    return ImportBitmap(ctx.state, ctx.host, ctx.macro, by);
}

using C = MacroCode;
constexpr bool kRecorded = true;      // recorded even when refused
constexpr bool kNotRecorded = false;  // a refusal is not recorded

const std::array<MacroOperation, kMacroCodeLast> kOperations = {{
    {C::ScrollUp, "上へスクロール", Screen<ScrollUp>, kRecorded},
    {C::ScrollDown, "下へスクロール", Screen<ScrollDown>, kRecorded},
    {C::ReverseOrder, "前後反転", Screen<ReverseOrder>, kRecorded},
    {C::ScrollLeft, "左へスクロール", Screen<ScrollLeft>, kRecorded},
    {C::ScrollRight, "右へスクロール", Screen<ScrollRight>, kRecorded},
    {C::CopyToAll, "全スクリーンへコピー", Screen<CopyToAll>, kRecorded},
    {C::GoLast, "最終", Navigation<GoLast>, kRecorded},
    {C::GoFirst, "最初", Navigation<GoFirst>, kRecorded},
    {C::SelectBuffer1, "セレクト１", Navigation<SelectBuffer1>, kRecorded},
    {C::SelectBuffer2, "セレクト２", Navigation<SelectBuffer2>, kRecorded},
    {C::SelectBuffer3, "セレクト３", Navigation<SelectBuffer3>, kRecorded},
    {C::Capture16, "文字取込１６×１６ドット", Capture<CaptureSize::Dots16>, kRecorded},
    {C::CopyScreen, "コピー", Screen<CopyScreen>, kRecorded},
    {C::CopyToEnd, "コピー　＋ＳＨＩＦＴ", Screen<CopyToEnd>, kRecorded},
    {C::CutScreen, "カット", Screen<CutScreen>, kRecorded},
    {C::CutToEnd, "カット　＋ＳＨＩＦＴ", Screen<CutToEnd>, kRecorded},
    {C::PasteScreen, "ペースト", Screen<PasteScreen>, kRecorded},
    {C::PasteAll, "ペースト　＋ＳＨＩＦＴ", Screen<PasteAll>, kNotRecorded},
    {C::InvertScreen, "リバース", Screen<InvertScreen>, kRecorded},
    {C::InvertToEnd, "リバース　＋ＳＨＩＦＴ", Screen<InvertToEnd>, kRecorded},
    {C::InsertScreen, "ＩＮＳ", Screen<InsertScreen>, kNotRecorded},
    {C::AppendScreen, "ＩＮＳ　＋ＳＨＩＦＴ", Screen<AppendScreen>, kNotRecorded},
    {C::DeleteScreen, "ＤＥＬ", Screen<DeleteScreen>, kRecorded},
    {C::DropLastScreen, "ＤＥＬ　＋ＳＨＩＦＴ", Screen<DropLastScreen>, kRecorded},
    {C::AndCompose, "ＡＮＤ", Screen<AndCompose>, kRecorded},
    {C::AndComposeToEnd, "ＡＮＤ　＋ＳＨＩＦＴ", Screen<AndComposeToEnd>, kNotRecorded},
    {C::OrCompose, "ＯＲ", Screen<OrCompose>, kRecorded},
    {C::OrComposeToEnd, "ＯＲ　＋ＳＨＩＦＴ", Screen<OrComposeToEnd>, kNotRecorded},
    {C::CurtainOpen, "オプション１", Screen<CurtainOpen>, kRecorded},
    {C::CurtainClose, "オプション２", Screen<CurtainClose>, kRecorded},
    {C::SplitClose, "オプション４", Screen<SplitClose>, kRecorded},
    {C::ImportBitmap, "Ｂｉｔｍａｐ取込", Import, kRecorded},
    {C::ShiftUp, "上へビット移動", Screen<ShiftUp>, kRecorded},
    {C::ShiftDown, "下へビット移動", Screen<ShiftDown>, kRecorded},
    {C::ShiftLeft16, "左へ１６ビット移動", Screen<ShiftLeft16>, kRecorded},
    {C::ShiftRight16, "右へ１６ビット移動", Screen<ShiftRight16>, kRecorded},
    {C::ShiftLeft, "左へビット移動", Screen<ShiftLeft>, kRecorded},
    {C::ShiftRight, "右へビット移動", Screen<ShiftRight>, kRecorded},
    {C::Capture32, "文字取込３２×３２ドット", Capture<CaptureSize::Dots32>, kRecorded},
    {C::RotateUpper16, "オプション５", Screen<RotateUpper16>, kRecorded},
    {C::RotateLower16, "オプション６", Screen<RotateLower16>, kRecorded},
    {C::SplitOpen, "オプション３", Screen<SplitOpen>, kRecorded},
}};

}  // namespace

const MacroOperation* FindMacroOperation(int code) {
    if (code < kMacroCodeFirst || code > kMacroCodeLast) return nullptr;
    return &kOperations[code - kMacroCodeFirst];
}

const MacroOperation& MacroOperationOf(MacroCode code) {
    return *FindMacroOperation(static_cast<int>(code));
}

const char* MacroListText(int code) {
    const MacroOperation* op = FindMacroOperation(code);
    return op ? op->listText : nullptr;
}

}  // namespace glint
