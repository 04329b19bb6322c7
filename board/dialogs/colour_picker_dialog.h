// SPDX-License-Identifier: MIT
// "カラー選択": eight radio buttons whose index is the LED colour code.
#pragma once

#include <QButtonGroup>

#include "dialog_controls.h"

namespace glint {

inline constexpr int kColourRadioFirstId = 1050;  // 1050 "黒色" .. 1057 "白色"

class ColourPickerDialog : public TemplateDialog {
    Q_OBJECT
public:
    // index: the colour code shown chosen (-1 or out of range: none).
    explicit ColourPickerDialog(int index, QWidget* parent = nullptr);

    // The chosen code 0..7, or -1 when none is chosen.
    int Index() const {
        return group_.checkedId() < 0 ? -1 : group_.checkedId() - kColourRadioFirstId;
    }

private:
    QButtonGroup group_;
};

}  // namespace glint
