// SPDX-License-Identifier: MIT
// The start-up mode dialog: normal, schedule or server mode, and whether to
// ask again at the next start.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include "run_flags.h"

namespace glint {

class CModeSelectDlg : public QDialog {
    Q_OBJECT
public:
    // mode: the stored run mode whose radio button to check (a value outside
    // 0..2 checks none); Mode() gives the value to store.
    CModeSelectDlg(int mode, bool showAtStart, QWidget* parent = nullptr);

    // The radio group's value, -1 when no button is checked.
    int Mode() const { return group_.checkedId(); }
    bool ShowAtStart() const { return showAtStart_; }

    QRadioButton* ModeButton(int mode) const;
    QCheckBox* StartCheck() const { return startCheck_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QButtonGroup group_;
    QCheckBox* startCheck_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool showAtStart_;
};

}  // namespace glint
