// SPDX-License-Identifier: MIT
// Animations uploaded as GIFs become the screens the editor's import makes of
// them at the board's step; previews show the board's screens back.
#include <gtest/gtest.h>

#include "ani_format.h"
#include "content_gif.h"
#include "gif_export.h"
#include "gif_import.h"

namespace glint {
namespace {

// Three screens that differ: a lit column at 0, 10 and 20, a dot in the corner.
std::vector<AniScreen> Screens(int count) {
    std::vector<AniScreen> screens(size_t(count), AniScreen{});
    for (int i = 0; i < count; ++i) {
        screens[size_t(i)][size_t(i * 10 % kAniColumns)] = 0xFFFFFFFFu;
        screens[size_t(i)][47] = 1u;
    }
    return screens;
}

std::vector<uint8_t> Gif(const std::vector<AniScreen>& screens, int frameMs) {
    PictureStyle style;
    style.scale = 4;
    return EncodeAnimatedGif(screens, style, frameMs);
}

TEST(ContentGif, AGifBecomesScreensOnePerBoardStep) {
    const std::vector<AniScreen> screens = Screens(3);
    const std::vector<uint8_t> gif = Gif(screens, 100);
    struct Case {
        uint16_t speed;
        int repeats;  // screens per frame: 100 ms over the board's step
    };
    for (const Case c : {Case{50, 2}, Case{100, 1}, Case{20, 5}}) {
        DisplaySettings settings;
        settings.animatespeed = c.speed;
        const AnimationUpload upload = AnimationFromUpload(gif, settings);
        ASSERT_TRUE(upload.refusal.empty()) << upload.refusal;
        EXPECT_TRUE(upload.fromGif);
        const std::vector<AniScreen> got = DecodeAniScreens(upload.ani);
        ASSERT_EQ(got.size(), screens.size() * size_t(c.repeats)) << c.speed;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], screens[i / size_t(c.repeats)]) << c.speed << " screen " << i;
        // The editor's own import at the same step gives the same dots.
        GifImportOptions options;
        options.stepMs = c.speed;
        EXPECT_EQ(DecodeGifScreens(gif, options).screens, got) << c.speed;
    }
}

TEST(ContentGif, GifsTheImportRefusesOrThatDoNotFitAreRefused) {
    DisplaySettings settings;
    std::vector<uint8_t> broken = Gif(Screens(2), 50);
    broken.resize(20);
    EXPECT_NE(
        AnimationFromUpload(broken, settings).refusal.find("GIFファイルではないか、壊れています"),
        std::string::npos);

    // 401 frames of 100 ms at a 50 ms step: 802 screens.
    const std::vector<uint8_t> tooLong = Gif(Screens(401), 100);
    const AnimationUpload upload = AnimationFromUpload(tooLong, settings);
    EXPECT_NE(upload.refusal.find("802 スクリーン"), std::string::npos) << upload.refusal;
    EXPECT_TRUE(upload.ani.empty());
}

TEST(ContentGif, OtherBytesAreTakenAsTheyAre) {
    const std::vector<uint8_t> ani = EncodeAniScreens(Screens(2));
    const AnimationUpload upload = AnimationFromUpload(ani, DisplaySettings{});
    EXPECT_FALSE(upload.fromGif);
    EXPECT_EQ(upload.ani, ani);
}

TEST(ContentGif, ThePreviewShowsTheScreensAtTheBoardsSpeed) {
    const std::vector<AniScreen> screens = Screens(3);
    DisplaySettings settings;
    settings.animatespeed = 80;
    settings.animatecolor_e = 2;
    const std::vector<uint8_t> preview = AnimationPreviewGif(EncodeAniScreens(screens), settings);
    ASSERT_TRUE(LooksLikeGif(preview));
    const GifFrames frames = DecodeGifFrames(preview);
    EXPECT_EQ(frames.delaysMs, (std::vector<int>{80, 80, 80}));
    GifImportOptions options;
    options.onePerFrame = true;
    EXPECT_EQ(DecodeGifScreens(preview, options).screens, screens);
    EXPECT_TRUE(AnimationPreviewGif(std::vector<uint8_t>(100), settings).empty());
}

}  // namespace
}  // namespace glint
