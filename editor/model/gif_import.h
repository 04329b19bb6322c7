// SPDX-License-Identifier: MIT
// Animated GIFs of any size into screens. Each frame is composed as a viewer
// shows it and scaled into 48 x 32 keeping its aspect (centred, the rest
// dark), one frame at a time: memory holds one canvas and the 48 x 32 dots of
// each frame, never frames x area. The file is read twice, as a stream: once
// to count its whole frames and their times (cheap, the picture data is
// skipped), so that a file over a limit is refused before any decoding, and
// once to decode the frames that can be used.
//
// Which dots light is decided per GIF from its background: transparent
// pixels, and the canvas where no frame has drawn, are background and stay
// dark, and what is drawn on them is ink (on a transparent background the
// colour drawn most is ink; a second colour far from it, such as the eyes of
// a face, stays dark). Without transparency the colour most of the first
// frame's border has is background, and dots on its side of the threshold
// stay dark: the colour a GIF declares as its background is no guide, as
// encoders write white or their palette's first entry whatever the picture.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen_buffers.h"

namespace glint {

// Limits that keep a hostile file from taking the editor's memory or time.
inline constexpr uint64_t kGifMaxFileBytes = uint64_t{256} << 20;    // 256 MB
inline constexpr int kGifMaxSide = 8192;                             // canvas or frame side
inline constexpr uint64_t kGifMaxCanvasPixels = uint64_t{32} << 20;  // 32 Mpixel (8192 x 4096)
// Pixels decoded, over all frames used: the decode time. 800 frames of
// 1920 x 1080 take 1.66 G of it.
inline constexpr uint64_t kGifMaxWork = uint64_t{3} << 30;
// Frames counted in the first reading (tiny frames cost time even skipped).
inline constexpr int kGifMaxFrames = 100000;

// The board's step: a frame shown d ms becomes max(1, round(d / step)) screens.
inline constexpr int kGifDefaultStepMs = 50;
inline constexpr int kGifMinStepMs = 10;
inline constexpr int kGifMaxStepMs = 10000;
inline constexpr int kGifAutoThreshold = -1;

inline constexpr char kGifFilter[] = "GIF ﾌｧｲﾙ (*.gif)";
inline constexpr char kGifExtension[] = "gif";
inline constexpr char kGifImportCaption[] = "GIF取込";

enum class GifReadStatus {
    Ok,
    NotGif,    // not a GIF, damaged before its first whole frame, or without a frame
    TooLarge,  // over one of the limits above (limit and figure tell which)
};

enum class GifLimit { None, FileBytes, Side, CanvasPixels, Work, Frames };

// One frame scaled to the screen: a luminance 0..255 per dot (row after row),
// kGifClear where the picture has nothing (transparent, or outside it).
inline constexpr int16_t kGifClear = -1;
using GifDots = std::array<int16_t, kAniColumns * kAniRows>;

struct GifFrames {
    GifReadStatus status = GifReadStatus::NotGif;
    GifLimit limit = GifLimit::None;
    uint64_t figure = 0;        // the file's value for that limit (bytes, pixels, frames)
    int width = 0, height = 0;  // canvas
    // Whole frames in the file and the time each is shown (ms).
    std::vector<int> delaysMs;
    // The first frames decoded (at most the number asked for).
    std::vector<GifDots> frames;
    // The file ends, or is damaged, inside the frame after the whole ones.
    bool cutShort = false;
    // The background: transparent, or the luminance that is background.
    bool clearBackground = true;
    int backgroundLuminance = 0;
    int inkLuminance = 255;  // on a clear background: the colour drawn most

    int FrameCount() const { return int(delaysMs.size()); }
};

struct GifImportOptions {
    bool invert = false;                // 反転: every dot the other way
    int threshold = kGifAutoThreshold;  // 0..255, or halfway across the GIF's luminances
    int stepMs = kGifDefaultStepMs;     // the board's step
    bool onePerFrame = false;           // one screen a frame, whatever its time
    bool operator==(const GifImportOptions&) const = default;
};

// Decodes at most mostFrames frames (all are still counted); 0 only counts
// them (Ok with no frame decoded).
GifFrames DecodeGifFrames(std::span<const uint8_t> bytes, int mostFrames = kAniMaxScreens);
// The same from a file, read as a stream (never whole into memory).
GifFrames ReadGifFrames(const std::string& path, int mostFrames = kAniMaxScreens);

// Screens a frame shown delayMs makes.
int ScreensForFrame(int delayMs, const GifImportOptions& options);
// The first frames that make `screens` screens (all of them when they make fewer).
int GifFramesFor(const GifFrames& gif, const GifImportOptions& options, int screens);
// Screens the whole GIF makes (every whole frame, decoded or not).
int GifScreenCount(const GifFrames& gif, const GifImportOptions& options);
// The threshold in use: the option, or halfway between the darkest and the
// lightest dot of the decoded frames.
int GifThreshold(const GifFrames& gif, const GifImportOptions& options);
// One decoded frame as a screen.
AniScreen GifFrameScreen(const GifFrames& gif, size_t frame, const GifImportOptions& options);
// The screens of the decoded frames, each repeated for its time, at most `most`.
std::vector<AniScreen> GifScreens(const GifFrames& gif, const GifImportOptions& options,
                                  int most = kAniMaxScreens);

// The messages, after the file's path: why it is refused ("" for Ok), and
// that it was cut short (the whole frames before the break are used).
std::string GifRefusalText(const GifFrames& gif, const std::string& path);
std::string GifCutShortText(const GifFrames& gif, const std::string& path);
// More screens than fit: how many it makes, how many fit, and the offer.
std::string GifOverflowText(int screens, int room);

// A still picture read as a GIF of one frame is: pixels row by row, each a
// luminance 0..255 or kGifClear; scaled and its background found, ready for
// GifFrameScreen. Over the size limits: TooLarge, nothing decoded.
GifFrames PictureFrames(std::span<const int16_t> pixels, int width, int height);
// The luminance a GIF's colour is read as.
int PixelLuminance(int red, int green, int blue);

// For the model's tests and the conversions: decode and turn into screens
// with the options (every screen, up to 800).
struct GifReadResult {
    GifReadStatus status = GifReadStatus::NotGif;
    std::vector<AniScreen> screens;
};
GifReadResult DecodeGifScreens(std::span<const uint8_t> bytes,
                               const GifImportOptions& options = {});

// "GIF取込": asks for the file, then ImportGifFile.
bool ImportGif(EditorState& s, EditorHost& host, GifImportOptions& options);
// Decodes the file, lets the host show the options with a preview (which
// may change them), offers the first screens when they do not all fit, and
// puts them in: after the current screen (the later ones move back, the first
// new one current), or, into the blank screens of an untouched new document,
// in their place. A refused or cancelled file changes nothing.
bool ImportGifFile(EditorState& s, EditorHost& host, const std::string& path,
                   GifImportOptions& options);
// Screens the import can put in the active buffer now.
int GifImportRoom(const EditorState& s);

}  // namespace glint
