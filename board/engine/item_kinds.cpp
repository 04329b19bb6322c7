// SPDX-License-Identifier: MIT
#include "item_kinds.h"

#include "animation_display.h"
#include "clock_display.h"
#include "comment_display.h"
#include "item_files.h"
#include "render_text.h"
#include "split_display.h"

namespace glint {
namespace {

constexpr KindInfo kKinds[] = {
    {Kind::Comment, &DisplaySettings::Comment, &DisplaySettings::commentList,
     &SequencerCursors::comment, &DisplaySettings::commentspeed, kCommentStep, true,
     LoadCommentText, [](Board& b) { b.SetCommentColours(); }, CommentScrollEnd},
    {Kind::Split, &DisplaySettings::Split, &DisplaySettings::splitList, &SequencerCursors::split,
     &DisplaySettings::splitspeed, kSplitStep, true, LoadSplitText, SetSplitColours,
     SplitScrollEnd},
    {Kind::Animation, &DisplaySettings::Animate, &DisplaySettings::animateList,
     &SequencerCursors::animation, &DisplaySettings::animatespeed, kAnimationWordsPerScreen, false,
     [](Board& b, int item) {
         LoadAnimationFile(b, AnimationFileName(item));
         b.loadedItem = {Kind::Animation, item, {}, {}};
     },
     SetAnimationColours, [](const DisplayState& d) { return AnimationEnd(d.TextLength); }},
    // Shown whenever the cycle reaches it; Jikoku decides whether it does.
    {Kind::TimeBanner, nullptr, nullptr, nullptr, &DisplaySettings::commentspeed, kCommentStep,
     false,
     [](Board& b, int) {
         BuildTimeBanner(b);
         b.loadedItem = {Kind::TimeBanner, 0, {}, HeldText(b.display)};
         RenderText32(b);
     },
     [](Board& b) { b.SetCommentColours(); }, CommentScrollEnd},
};

}  // namespace

const KindInfo* FindKind(Kind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

}  // namespace glint
