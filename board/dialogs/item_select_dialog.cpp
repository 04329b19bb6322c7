// SPDX-License-Identifier: MIT
#include "item_select_dialog.h"

namespace glint {
namespace {

// Shows the item checks as two rows of five boxes and copies the boxes back into checks_ on every
// click, so Checks is current without waiting for OK.
constexpr int kWidthDu = 150, kHeightDu = 64;

}  // namespace

ItemSelectDialog::ItemSelectDialog(const ItemChecks& checks, QWidget* parent)
    : TemplateDialog(kWidthDu, kHeightDu, QString::fromUtf8(kSelectCaption), parent),
      checks_(checks) {
    for (int i = 0; i < kItemCount; ++i) {
        // " 1" .. " 9" carry a leading blank so the numbers line up with "10".
        const QString caption = QStringLiteral("%1").arg(i + 1, 2);
        // Item index 7 lands in column 2, row 1: x 64, y 24.
        boxes_[i] =
            AddCheck(kItemCheckIds[i], caption, {8 + (i % 5) * 28, 8 + (i / 5) * 16, 26, 10});
        boxes_[i]->setChecked(checks_[i] != 0);
        connect(boxes_[i], &QCheckBox::clicked, this, [this, i] { OnClicked(i); });
    }
    AddOkCancel({38, 44, 50, 14}, {92, 44, 50, 14});
}

void ItemSelectDialog::OnClicked(int item) {
    for (int i = 0; i < kItemCount; ++i) checks_[i] = boxes_[i]->isChecked() ? 1 : 0;
    // If the click cleared the last box, it is ticked again after the warning. setChecked does not
    // emit clicked, so this handler is not entered again.
    if (KeepOneChecked(checks_.data(), kItemCount, item)) {
        ShowWarningBox(this, QString::fromUtf8(kChooseOneMessage),
                       QString::fromUtf8(kSelectCaption));
        boxes_[item]->setChecked(true);
    }
}

}  // namespace glint
