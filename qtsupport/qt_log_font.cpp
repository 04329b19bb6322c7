// SPDX-License-Identifier: MIT
#include "qt_log_font.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "cp932.h"
#include "freetype_glyph_source.h"
#include "qt_text.h"

namespace glint {
namespace {

constexpr double kPointsPerInch = 72.0;
constexpr int kDefaultWeight = 400;  // FW_NORMAL; 0 means "don't care"

}  // namespace

QFont QFontFromLogFont(const LogFont& font) {
    QFont q(QStringFromCp932(font.lfFaceName));
    // A Windows face ("ＭＳ ゴシック") shows as the installed face that stands
    // in for it, as the glyphs do; the system's name matching would pick one
    // without kanji.
    const std::vector<std::string> aliases = AliasFamilies(font.lfFaceName);
    if (!aliases.empty()) {
        QStringList families;
        for (const std::string& family : aliases) families << QString::fromStdString(family);
        q.setFamilies(families);
    }
    if (font.lfHeight != 0) {
        // Positive heights (cell heights) are taken as character heights too:
        // close enough to place the dialog's initial choice.
        const double pixels = std::abs(static_cast<double>(font.lfHeight));
        q.setPointSizeF(pixels * kPointsPerInch / kFontDialogDpi);
    }
    // OpenType weights, as Qt 6 uses, are the same scale as lfWeight.
    const int weight = font.lfWeight == 0 ? kDefaultWeight : font.lfWeight;
    q.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    q.setItalic(font.lfItalic != 0);
    return q;
}

void ApplyQFont(const QFont& chosen, LogFont& font) {
    if (chosen.pointSizeF() > 0) {
        font.lfHeight = -static_cast<int32_t>(
            std::lround(chosen.pointSizeF() * kFontDialogDpi / kPointsPerInch));
    } else if (chosen.pixelSize() > 0) {
        font.lfHeight = -chosen.pixelSize();
    }
    font.lfWeight = static_cast<int32_t>(chosen.weight());
    font.lfItalic = chosen.italic() ? 1 : 0;
    if (auto face = Cp932FromQString(chosen.family())) {
        font.lfFaceName = cp932::TruncateOnCharBoundary(*face, LogFont::kMaxFaceNameBytes);
    }
}

}  // namespace glint
