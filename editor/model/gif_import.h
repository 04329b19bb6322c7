// SPDX-License-Identifier: MIT
// Animated GIFs of any size into screens: every frame composed as a viewer
// shows it, scaled into 48 x 32 keeping its aspect (centred, the rest dark),
// and thresholded halfway between the picture's darkest and lightest
// luminance. Which side is lit follows the picture's average: dark dots on
// a light picture, light dots on a dark one. Transparent parts stay dark.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen_buffers.h"

namespace glint {

// Limits that keep a hostile file from taking the editor's memory or time.
inline constexpr uint64_t kGifMaxFileBytes = uint64_t{32} << 20;
inline constexpr int kGifMaxSide = 4096;                          // canvas width or height
inline constexpr uint64_t kGifMaxCanvasPixels = uint64_t{8} << 20;  // 8 Mpixel
inline constexpr uint64_t kGifMaxWork = uint64_t{256} << 20;     // frames x canvas pixels

inline constexpr char kGifFilter[] = "GIF ﾌｧｲﾙ (*.gif) |*.gif||";
inline constexpr char kGifExtension[] = "gif";
// After the file's path.
inline constexpr char kGifUnreadableText[] = " はGIFファイルではないか、壊れています。";
inline constexpr char kGifTooLargeText[] = " のGIFは大きすぎます。";

enum class GifReadStatus {
    Ok,
    NotGif,     // not a GIF, damaged, cut short, or without a single frame
    TooLarge,   // over the limits above
    TooMany,    // more frames than an animation holds (kAniMaxScreens)
};

struct GifReadResult {
    GifReadStatus status = GifReadStatus::NotGif;
    std::vector<AniScreen> screens;  // one a frame when Ok
};

GifReadResult DecodeGifScreens(std::span<const uint8_t> bytes);

// One picture of any size as a screen, scaled and thresholded as a GIF's
// frames are: pixels row by row, each a luminance 0..255 or -1 where the
// picture is transparent. Blank for an empty or uniform picture.
AniScreen ScreenFromLuminance(std::span<const int16_t> pixels, int width, int height);
// The luminance a GIF's colour is read as.
int PixelLuminance(int red, int green, int blue);
// Reads the file (larger than kGifMaxFileBytes: TooLarge; unreadable: NotGif).
GifReadResult ReadGifScreens(const std::string& path);

// The message for a refused file ("" for Ok); TooMany is the screen limit's.
std::string GifRefusalText(GifReadStatus status, const std::string& path);

// "GIF取込": asks for the file, then ImportGifFile.
bool ImportGif(EditorState& s, EditorHost& host);
// The frames become new screens after the current one (the later ones move
// back), the first of them current. More than the 800 screens allow: the
// limit message, nothing changed. A refused file: its message.
bool ImportGifFile(EditorState& s, EditorHost& host, const std::string& path);
bool InsertScreensAfterCurrent(EditorState& s, EditorHost& host,
                               const std::vector<AniScreen>& screens);

}  // namespace glint
