// The glyph fonts of the signboard (16-dot, 32-dot and the fixed clock font).
// Filled in by the glyph layer.
#pragma once

namespace glint {

struct BoardFonts {};

}  // namespace glint
