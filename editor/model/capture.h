// SPDX-License-Identifier: MIT
// Character capture: a short cp932 text drawn with a TrueType font into the
// current screen, 16 dots high into the lower half (Capture16, up to 6 bytes)
// or 32 dots high over the whole screen (Capture32, up to 3 bytes). Glyphs come
// from the shared glyph layer (GlyphSource) and are placed by their black box,
// origin and the font's ascent. A glyph that fails releases its font until a
// new one is chosen with ChooseCaptureFont16/32, which repeats the font dialog
// until the chosen font renders a full-width test character within the limit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "glyph_source.h"
#include "log_font.h"
#include "profile_store.h"
#include "screen_buffers.h"

namespace glint {

inline constexpr char kCaptureFontSection[] = "Font";  // read, never written
inline constexpr int kCapture16MaxBytes = 6;           // edit 1006 and dialog 181
inline constexpr int kCapture32MaxBytes = 3;           // edit 1012 and dialog 182
inline constexpr char kCaptureErrorCaption[] = "Brightrow";
inline constexpr char kCaptureText16Caption[] = "文字入力　１６×１６ドット";
inline constexpr char kCaptureText32Caption[] = "文字入力　３２×３２ドット";
inline constexpr uint16_t kFontTestCharacter = 0xE54E;  // 薇: a kanji near the end of JIS

struct CaptureState {
    std::string text16;  // cp932, at most kCapture16MaxBytes
    std::string text32;  // cp932, at most kCapture32MaxBytes
    LogFont logfont16 = DefaultLogFont(-16);
    LogFont logfont32 = DefaultLogFont(-32);
    // Null after a failing glyph released the font, until a font is chosen.
    std::unique_ptr<GlyphSource> font16, font32;
    GlyphSourceFactory* factory = nullptr;  // makes the fonts; outlives this state
};

// Band columns being built: band row r (0 at the top) is bit (height - 1 - r).
using CaptureColumns = std::array<uint32_t, kAniColumns>;

enum class CaptureSize { Dots16, Dots32 };

// Reads both font records from section "Font" (-16 / -32 as height defaults)
// and creates the fonts with the factory.
void LoadCaptureFonts(CaptureState& c, const ProfileStore& store, GlyphSourceFactory& factory);

// Draws one character (one byte, or lead << 8 | trail when fullWidth) at byte
// position p: clears the character's cell, then sets the glyph's dots.
// kGlyphOk, kGlyphCannotServe (no font or no outline) or kGlyphTooLarge; on
// either failure the font is released.
int RenderCaptureGlyph(std::unique_ptr<GlyphSource>& font, CaptureSize size, uint16_t code, int p,
                       bool fullWidth, CaptureColumns& columns);

// The capture buttons (1069, 1070) and macro codes 12, 39. Always replace the
// current screen (an empty text leaves it dark) and mark the document modified.
bool Capture16(EditorState& s, EditorHost& host, CaptureState& c, Started by = Started::ByUser);
bool Capture32(EditorState& s, EditorHost& host, CaptureState& c, Started by = Started::ByUser);

// Font commands 32798 / 32799: the font dialog and the 薇 test, repeated until
// a font passes or the dialog is cancelled. True when a new font was taken.
bool ChooseCaptureFont16(EditorHost& host, CaptureState& c);
bool ChooseCaptureFont32(EditorHost& host, CaptureState& c);

// "%1 文字以内で入力してください。" for a text edit that holds at most maxBytes.
std::string CaptureTextLimitMessage(int maxBytes);

}  // namespace glint
