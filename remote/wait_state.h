// SPDX-License-Identifier: MIT
// A page's wait for the signboard: the wait cursor, and mouse clicks held
// back from the sheet so that the user cannot send again before the reply.
// Clicks on the widgets let through (the page's "切断", the page tabs) still
// work, so a reply that never comes cannot hold the user; so do the keyboard
// and other windows (message boxes).
#pragma once

#include <QObject>
#include <vector>

class QWidget;

namespace glint {

class WaitState : public QObject {
public:
    explicit WaitState(QWidget* page);
    ~WaitState() override;

    void Begin();  // no effect while waiting
    void End();    // no effect while not waiting
    bool Active() const { return active_; }
    // Clicks on widget and its children go through while waiting.
    void LetThrough(const QWidget* widget) { through_.push_back(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* page_;
    std::vector<const QWidget*> through_;
    bool active_ = false;
};

}  // namespace glint
