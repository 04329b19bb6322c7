// SPDX-License-Identifier: MIT
#include "colour_picker_dialog.h"

#include "led_palette.h"

namespace glint {
namespace {

// Lays out one radio button per colour code and ties each to the id kColourRadioFirstId + code,
// from which the chosen code is later read back.
constexpr int kWidthDu = 120, kHeightDu = 96;

}  // namespace

ColourPickerDialog::ColourPickerDialog(int index, QWidget* parent)
    : TemplateDialog(kWidthDu, kHeightDu, QStringLiteral("カラー選択"), parent) {
    // In code order, two columns of four.
    const char* const names[kLedColourCount] = {"黒色", "青色", "赤色", "紫色",
                                                "緑色", "水色", "黄色", "白色"};
    for (int code = 0; code < kLedColourCount; ++code) {
        // Code 5 gets id 1055 in the second column, second row: x 60, y 22.
        QRadioButton* radio = AddRadio(kColourRadioFirstId + code, QString::fromUtf8(names[code]),
                                       {10 + (code / 4) * 50, 8 + (code % 4) * 14, 45, 10});
        group_.addButton(radio, kColourRadioFirstId + code);
    }
    group_.setExclusive(true);
    // An index of -1 asks for id 1049, which no button has, so nothing is checked.
    if (QAbstractButton* chosen = group_.button(kColourRadioFirstId + index))
        chosen->setChecked(true);
    AddOkCancel({8, 74, 50, 14}, {62, 74, 50, 14});
}

}  // namespace glint
