// SPDX-License-Identifier: MIT
// Dialog units: x * avgCharWidth / 4 and y * charHeight / 8, rounded like MulDiv.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "dialog_units.h"

namespace glint {
namespace {

// Checks the scaling of dialog units to pixels on fixed metrics of 6 by 15, where exact and
// rounded results are known, then on the template font, where width and height must be the ones Qt
// measures for that font.
TEST(DialogUnits, ScalesByQuarterWidthAndEighthHeight) {
    const DialogUnits du(6, 15);
    EXPECT_EQ(du.X(4), 6);
    EXPECT_EQ(du.X(5), 8);      // 7.5 rounds up
    EXPECT_EQ(du.X(577), 866);  // 865.5 rounds up
    EXPECT_EQ(du.Y(8), 15);
    EXPECT_EQ(du.Y(209), 392);  // 391.875
    EXPECT_EQ(du.Y(0), 0);
    EXPECT_EQ(du.Rect(5, 0, 577, 209), QRect(8, 0, 866, 392));
}

TEST(DialogUnits, TemplateFontIsTheInstalledStandIn) {
    const QFont font = TemplateFont();
    // QFontInfo reports the font really matched, not the one asked for.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(QFontInfo(font).pixelSize(), 12);
    const DialogUnits du(font);
    const QFontMetrics metrics(font);
    EXPECT_EQ(du.AvgCharWidth(), metrics.averageCharWidth());
    EXPECT_EQ(du.CharHeight(), metrics.height());
    EXPECT_GT(du.X(5), 0);
}

}  // namespace
}  // namespace glint
