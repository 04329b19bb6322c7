// SPDX-License-Identifier: MIT
// Moving between screens by key, with the grid or the navigation scroll bar
// focused: Left/Right one screen, PgUp/PgDn ten, Home/End the first and last.
// A key moves as the scroll bar's thumb does: from the screen on show, kept
// within 1..count, and recorded as a position entry while recording.
#pragma once

#include "macro_codes.h"

namespace glint {

enum class NavKey { Previous, Next, PageBack, PageForward, First, Last };

inline constexpr int kKeyPageScreens = 10;

// The screen the key leads to.
int KeyTarget(const EditorState& s, NavKey key);

void HandleNavigationKey(EditorContext& ctx, NavKey key);

}  // namespace glint
