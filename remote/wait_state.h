// A page's wait for the signboard: the wait cursor, and mouse clicks held
// back from the whole sheet so that the user cannot leave the page or send
// again before the reply. Keyboard and other windows (message boxes) work on.
#pragma once

#include <QObject>

class QWidget;

namespace glint {

class WaitState : public QObject {
public:
    explicit WaitState(QWidget* page);
    ~WaitState() override;

    void Begin();  // no effect while waiting
    void End();    // no effect while not waiting
    bool Active() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* page_;
    bool active_ = false;
};

}  // namespace glint
