// SPDX-License-Identifier: MIT
// Acting on modal windows from inside the event loop that runs them: a message
// box or dialog opened with exec() blocks the test, so the test arms a
// ModalAnswer first. Its answers act in turn, each once, on the next visible
// modal window that the match accepts (any, when no match is given) and that
// is not the window answered before. A window an answer acted on is marked, so
// that the watchdog of the test programs (modal_watchdog.h) can tell a window
// that was answered but stayed open from one that was never answered.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

namespace glint::testing {

// The property an answer sets on the window it acted on.
inline constexpr const char* kAnsweredProperty = "glintTestAnswered";

class ModalAnswer {
public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    explicit ModalAnswer(Act act) : ModalAnswer(std::vector<Act>{std::move(act)}) {}
    ModalAnswer(Match match, Act act)
        : ModalAnswer(std::vector<Act>{std::move(act)}, std::move(match)) {}
    explicit ModalAnswer(std::vector<Act> acts, Match match = nullptr)
        : acts_(std::move(acts)), match_(std::move(match)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == last_ || (match_ && !match_(modal)))
                return;
            last_ = modal;
            modal->setProperty(kAnsweredProperty, true);
            const size_t act = next_++;
            // Stopped before acting: an answer may open a nested modal window
            // that is not this one's to answer.
            if (next_ == acts_.size()) timer_.stop();
            acts_[act](modal);
        });
        if (!acts_.empty()) timer_.start();
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    // Every answer has acted.
    bool Seen() const { return next_ == acts_.size(); }

private:
    std::vector<Act> acts_;
    Match match_;
    QTimer timer_;
    QPointer<QWidget> last_;
    size_t next_ = 0;
};

// A match for windows of one class: ModalAnswer(Is<QMessageBox>, ...).
template <typename T>
bool Is(QWidget* w) {
    return qobject_cast<T*>(w) != nullptr;
}

}  // namespace glint::testing
