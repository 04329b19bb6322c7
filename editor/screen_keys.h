// SPDX-License-Identifier: MIT
// The screen keys of the edit view (key_navigation.h) on the dot grid and the
// navigation scroll bar, which take the keyboard focus for them.
#pragma once

#include <QObject>

namespace glint {

class CReelcraftView;

class ScreenKeys : public QObject {
    Q_OBJECT
public:
    // Installs itself on the view's grid and navigation scroll bar.
    explicit ScreenKeys(CReelcraftView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CReelcraftView& view_;
};

}  // namespace glint
