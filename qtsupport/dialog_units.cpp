// SPDX-License-Identifier: MIT
#include "dialog_units.h"

#include <QFontMetrics>

namespace glint {

// Supplies the template font and measures fonts for the conversion of dialog units to pixels.
QFont TemplateFont() {
    QFont font(QString::fromLatin1(kTemplateFontFamily));
    font.setPixelSize(kTemplateFontPixels);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    avgCharWidth_ = metrics.averageCharWidth();
    charHeight_ = metrics.height();
}

DialogUnits DialogUnits::OfLetterAverage(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves the per-letter-pair width, rounding up: 315 / 26 is 12, and 13 / 2 gives 6. The font
    // must be sized in pixels, since pixelSize() is -1 otherwise.
    return DialogUnits((letters / 26 + 1) / 2, font.pixelSize());
}

int DialogUnits::MulDiv(int a, int b, int c) {
    // Widened first, so the multiplication cannot overflow int.
    const long long product = static_cast<long long>(a) * b;
    // Rounds half away from zero.
    return static_cast<int>(product >= 0 ? (product + c / 2) / c : (product - c / 2) / c);
}

}  // namespace glint
