// SPDX-License-Identifier: MIT
#include "content_gif.h"

#include <algorithm>

#include "ani_format.h"
#include "gif_export.h"
#include "gif_import.h"

namespace glint {
namespace {

// What a refusal names the upload as.
constexpr char kUploadName[] = "送られたファイル";

}  // namespace

bool LooksLikeGif(std::span<const uint8_t> bytes) {
    static constexpr uint8_t k87[] = {'G', 'I', 'F', '8', '7', 'a'};
    static constexpr uint8_t k89[] = {'G', 'I', 'F', '8', '9', 'a'};
    // The size comes first: std::equal reads six bytes from the span and would run past the end of
    // a shorter upload.
    return bytes.size() >= 6 &&
           (std::equal(k87, k87 + 6, bytes.begin()) || std::equal(k89, k89 + 6, bytes.begin()));
}

AnimationUpload AnimationFromUpload(std::span<const uint8_t> bytes,
                                    const DisplaySettings& settings) {
    AnimationUpload upload;
    if (!LooksLikeGif(bytes)) {
        upload.ani.assign(bytes.begin(), bytes.end());
        return upload;
    }
    upload.fromGif = true;
    GifImportOptions options;
    // The board's step time is brought into the range the import takes, so a very fast or slow
    // board still gets a usable step.
    options.stepMs = std::clamp(StepDelayMs(settings.animatespeed), kGifMinStepMs, kGifMaxStepMs);
    const GifFrames gif = DecodeGifFrames(bytes, kAniMaxScreens);
    if (gif.status != GifReadStatus::Ok) {
        upload.refusal = GifRefusalText(gif, kUploadName);
        return upload;
    }
    // Counted before the screens are made, so an animation that is too long is refused with its
    // number and without the work of building it.
    const int screens = GifScreenCount(gif, options);
    if (screens > kAniMaxScreens) {
        upload.refusal = "このGIFは " + std::to_string(screens) + " スクリーンになります。" +
                         "アニメーションに入るのは " + std::to_string(kAniMaxScreens) +
                         " スクリーンまでです。";
        return upload;
    }
    const std::vector<AniScreen> made = GifScreens(gif, options);
    upload.ani = EncodeAniScreens(made);
    return upload;
}

std::vector<uint8_t> AnimationPreviewGif(std::span<const uint8_t> ani,
                                         const DisplaySettings& settings) {
    // Decoding needs whole screens: one byte more or less than a multiple of kAniBytesPerScreen
    // gives an empty result, which the caller must treat as "no preview".
    if (ani.empty() || ani.size() % kAniBytesPerScreen != 0) return {};
    const std::vector<AniScreen> screens = DecodeAniScreens(ani);
    PictureStyle style;
    style.litRgb = LedCodeRgb(settings.animatecolor_e);
    // Limited by the export's own bounds, which are separate from the import's, so the preview may
    // run at another pace than the board at extreme speeds.
    const int frameMs =
        std::clamp(StepDelayMs(settings.animatespeed), kMinGifFrameMs, kMaxGifFrameMs);
    return EncodeAnimatedGif(screens, style, frameMs);
}

}  // namespace glint
