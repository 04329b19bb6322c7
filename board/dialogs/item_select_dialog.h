// SPDX-License-Identifier: MIT
// "選択": ten check boxes, one per item number; at least one stays checked.
#pragma once

#include <QCheckBox>
#include <array>

#include "dialog_controls.h"

namespace glint {

// Ids of the boxes " 1" .. "10".
inline constexpr std::array<int, kItemCount> kItemCheckIds = {1074, 1063, 1064, 1065, 1066,
                                                              1067, 1068, 1069, 1070, 1071};

class ItemSelectDialog : public TemplateDialog {
    Q_OBJECT
public:
    explicit ItemSelectDialog(const ItemChecks& checks, QWidget* parent = nullptr);

    const ItemChecks& Checks() const { return checks_; }

private:
    void OnClicked(int item);

    ItemChecks checks_;
    std::array<QCheckBox*, kItemCount> boxes_{};
};

}  // namespace glint
