// SPDX-License-Identifier: MIT
#include "key_navigation.h"

#include <algorithm>

#include "macro_player.h"

namespace glint {

int KeyTarget(const EditorState& s, NavKey key) {
    const int count = ActiveBuffer(s).count;
    const int shown = s.current + s.previewOffset;
    int p = shown;
    switch (key) {
        case NavKey::Previous:
            p = shown - 1;
            break;
        case NavKey::Next:
            p = shown + 1;
            break;
        case NavKey::PageBack:
            p = shown - kKeyPageScreens;
            break;
        case NavKey::PageForward:
            p = shown + kKeyPageScreens;
            break;
        case NavKey::First:
            p = 1;
            break;
        case NavKey::Last:
            p = count;
            break;
    }
    return std::clamp(p, 1, count);
}

void HandleNavigationKey(EditorContext& ctx, NavKey key) {
    const int target = KeyTarget(ctx.state, key);
    if (target == ctx.state.current + ctx.state.previewOffset && ctx.state.previewOffset == 0)
        return;  // at the end already: nothing to move, nothing to record
    HandleNavigate(ctx, NavAction::ThumbTrack, target);
    Navigate(ctx.state, ctx.host, NavAction::EndScroll);
}

}  // namespace glint
