// SPDX-License-Identifier: MIT
// The window of glint-ledview: the matrix's dots, scaled to the window, over
// a status line naming the port and counting frames.
#pragma once

#include <QLabel>
#include <QWidget>

#include "led_receiver.h"

namespace glint {

// Paints the receiver's picture as round dots on black.
class LedDotView : public QWidget {
public:
    explicit LedDotView(const LedReceiver& receiver, QWidget* parent = nullptr);
    // Where dot (column, row) is drawn, in this widget's coordinates.
    QRect DotRect(int column, int row) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int Pitch() const;
    const LedReceiver& receiver_;
};

class LedViewWindow : public QWidget {
public:
    explicit LedViewWindow(LedReceiver& receiver, QWidget* parent = nullptr);
    LedDotView& Dots() { return *dots_; }

private:
    void ShowStatus();
    LedReceiver& receiver_;
    LedDotView* dots_;
    QLabel* status_;
};

}  // namespace glint
