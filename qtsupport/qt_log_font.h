// SPDX-License-Identifier: MIT
// LogFont <-> QFont for the font dialogs, at a fixed 96 dpi so that a
// 12-point choice is 16 pixels on every screen: lfHeight = -round(pt * 96 / 72).
#pragma once

#include <QFont>

#include "log_font.h"

namespace glint {

inline constexpr double kFontDialogDpi = 96.0;

// Face, size, weight and italic of a request as a QFont; a Windows face
// name becomes the installed faces that stand in for it.
QFont QFontFromLogFont(const LogFont& font);

// Takes face, size, weight and italic from a dialog's choice; the other
// fields stay as they were. A face with no cp932 form keeps the old face.
void ApplyQFont(const QFont& chosen, LogFont& font);

}  // namespace glint
