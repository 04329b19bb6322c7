// SPDX-License-Identifier: MIT
#include "mode_select_dlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace glint {

// Builds the start-up dialog and keeps its choices for the caller to read. The radio buttons use
// the stored mode values as their group ids, so Mode() can return the checked id unchanged. OK and
// cancel only end the dialog with accept or reject; nothing is written to the settings here.
CModeSelectDlg::CModeSelectDlg(int mode, bool showAtStart, QWidget* parent)
    : QDialog(parent), showAtStart_(showAtStart) {
    setWindowTitle(QStringLiteral("モード選択"));
    setCursor(Qt::ArrowCursor);

    auto* layout = new QVBoxLayout(this);
    const QString labels[] = {QStringLiteral("通常モード"), QStringLiteral("スケジュールモード"),
                              QStringLiteral("サーバーモード")};
    // The id also indexes labels, so the order of the texts must follow the stored values 0 to 2.
    for (int id = kStoredNormalMode; id <= kStoredServerMode; ++id) {
        auto* radio = new QRadioButton(labels[id], this);
        group_.addButton(radio, id);
        layout->addWidget(radio);
    }
    group_.setExclusive(true);
    if (QAbstractButton* checked = group_.button(mode)) checked->setChecked(true);

    startCheck_ = new QCheckBox(QStringLiteral("起動時にモード選択ダイアログを表示する。"), this);
    // Set before the connection is made; showAtStart_ already holds the same value from the
    // constructor.
    startCheck_->setChecked(showAtStart);
    // The check box's state becomes the dialog's value at once.
    connect(startCheck_, &QCheckBox::toggled, this, [this](bool on) { showAtStart_ = on; });
    layout->addWidget(startCheck_);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    ok_->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QRadioButton* CModeSelectDlg::ModeButton(int mode) const {
    // An id without a button gives null, which the cast passes on.
    return qobject_cast<QRadioButton*>(group_.button(mode));
}

}  // namespace glint
