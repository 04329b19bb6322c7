// SPDX-License-Identifier: MIT
// An up-down control attached to the edit before it: each click (or the Up
// and Down keys in the edit) takes the edit's number when it is a valid
// position, steps by 1, and writes the new number into the edit. At the ends
// it stops or wraps around.
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include "settings_rules.h"

namespace glint {

class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, IntRange range, bool wrap, QWidget* parent);

    // Sets the position and puts its number into the edit.
    void SetPosition(int position);
    int Position() const { return position_; }
    // What one click on the up (+1) or down (-1) arrow does.
    void Step(int delta);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* buddy_;
    IntRange range_;
    bool wrap_;
    int position_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace glint
