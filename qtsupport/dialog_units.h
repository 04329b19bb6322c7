// SPDX-License-Identifier: MIT
// Dialog-template coordinates to pixels: x * avgCharWidth / 4 and
// y * charHeight / 8 of the template's font, rounded like MulDiv.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace glint {

// The signboard templates' font, "ＭＳ Ｐゴシック" 9 pt. That face does not
// exist here; IPAPGothic is its stand-in. 9 pt at the fixed 96 dpi is 12 px.
inline constexpr char kTemplateFontFamily[] = "IPAPGothic";
inline constexpr int kTemplateFontPixels = 12;
QFont TemplateFont();

class DialogUnits {
public:
    // Qt's measure of the font: its average character width and line height.
    explicit DialogUnits(const QFont& font);
    // The templates' own measure of their font: the width is the average of
    // the 52 Latin letters, the height the font's pixel size. (Qt's
    // averageCharWidth runs narrower.)
    static DialogUnits OfLetterAverage(const QFont& font);
    DialogUnits(int avgCharWidth, int charHeight)
        : avgCharWidth_(avgCharWidth), charHeight_(charHeight) {}

    int X(int units) const { return MulDiv(units, avgCharWidth_, 4); }
    int Y(int units) const { return MulDiv(units, charHeight_, 8); }
    QPoint Point(int x, int y) const { return {X(x), Y(y)}; }
    QSize Size(int w, int h) const { return {X(w), Y(h)}; }
    QRect Rect(int x, int y, int w, int h) const { return {Point(x, y), Size(w, h)}; }

    int AvgCharWidth() const { return avgCharWidth_; }
    int CharHeight() const { return charHeight_; }

private:
    static int MulDiv(int a, int b, int c);

    int avgCharWidth_;
    int charHeight_;
};

}  // namespace glint
