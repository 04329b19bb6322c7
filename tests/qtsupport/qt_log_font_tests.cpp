// SPDX-License-Identifier: MIT
// The font dialog's mapping at a fixed 96 dpi: heights, weight, italic and the
// face name survive a LogFont -> QFont -> LogFont trip; the other fields stay.
#include <gtest/gtest.h>

#include <QFont>

#include "cp932.h"
#include "log_font.h"
#include "qt_log_font.h"

namespace glint {
namespace {

struct HeightCase {
    double points;
    int32_t lfHeight;
};

TEST(QtLogFont, PointsToHeightAtFixed96Dpi) {
    const HeightCase cases[] = {{12, -16}, {24, -32}, {9, -12}, {10, -13}, {10.5, -14}, {11, -15}};
    for (const auto& c : cases) {
        QFont chosen(QStringLiteral("IPAGothic"));
        chosen.setPointSizeF(c.points);
        LogFont font = DefaultLogFont(-99);
        ApplyQFont(chosen, font);
        EXPECT_EQ(font.lfHeight, c.lfHeight) << c.points << " pt";
    }
}

TEST(QtLogFont, HeightToPointsAndBack) {
    for (int32_t height : {-16, -32, -12, -13, -15, -40}) {
        LogFont font = DefaultLogFont(height);
        LogFont back = DefaultLogFont(0);
        ApplyQFont(QFontFromLogFont(font), back);
        EXPECT_EQ(back.lfHeight, height);
    }
}

TEST(QtLogFont, ChoiceTakesFaceWeightItalicAndKeepsTheRest) {
    LogFont font = DefaultLogFont(-32);
    font.lfCharSet = 1;
    font.lfQuality = 4;
    QFont chosen(QStringLiteral("IPA明朝"));
    chosen.setPointSize(18);
    chosen.setWeight(QFont::Bold);
    chosen.setItalic(true);
    ApplyQFont(chosen, font);
    EXPECT_EQ(font.lfFaceName, *cp932::FromUtf8("IPA明朝"));
    EXPECT_EQ(font.lfHeight, -24);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfCharSet, 1);
    EXPECT_EQ(font.lfQuality, 4);
    EXPECT_EQ(font.lfPitchAndFamily, 49);
}

TEST(QtLogFont, InitialChoiceShowsTheStoredFont) {
    LogFont font = DefaultLogFont(-16);
    font.lfWeight = 700;
    font.lfItalic = 1;
    const QFont q = QFontFromLogFont(font);
    EXPECT_EQ(q.family(), QStringLiteral("IPAGothic"));  // the stand-in, as the glyphs use
    EXPECT_DOUBLE_EQ(q.pointSizeF(), 12.0);
    EXPECT_EQ(q.weight(), QFont::Bold);
    EXPECT_TRUE(q.italic());
    font.lfWeight = 0;  // "don't care" shows as normal
    EXPECT_EQ(QFontFromLogFont(font).weight(), QFont::Normal);
}

TEST(QtLogFont, OtherFacesAreAskedForByName) {
    LogFont font = DefaultLogFont(-16);
    font.lfFaceName = *cp932::FromUtf8("IPA明朝");
    EXPECT_EQ(QFontFromLogFont(font).family(), QStringLiteral("IPA明朝"));
}

TEST(QtLogFont, FaceNamesAreCutOrKept) {
    LogFont font = DefaultLogFont(-16);
    // 17 full-width characters are 34 cp932 bytes: cut to 15 characters.
    QFont longName(QString(17, QChar(u'ゴ')));
    ApplyQFont(longName, font);
    EXPECT_EQ(font.lfFaceName.size(), 30u);
    EXPECT_EQ(font.lfFaceName, *cp932::FromUtf8(QString(15, QChar(u'ゴ')).toStdString()));

    // A family the code page cannot write keeps the face that was there.
    LogFont kept = DefaultLogFont(-16);
    ApplyQFont(QFont(QString::fromUtf8("Noto \xF0\x9F\x98\x80")), kept);
    EXPECT_EQ(kept.lfFaceName, DefaultFaceName());
}

}  // namespace
}  // namespace glint
