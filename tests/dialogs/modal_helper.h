// Acting on modal windows from inside the event loop that runs them: a
// message box or dialog opened with exec() blocks the test, so the test arms
// a WhenModal first; it fires once, on the first visible modal window that
// its match accepts.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

namespace glint::testing {

class WhenModal {
public:
    WhenModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act)
        : match_(std::move(match)), act_(std::move(act)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !match_(modal)) return;
            timer_.stop();
            done_ = true;
            act_(modal);
        });
        timer_.start();
    }
    bool Done() const { return done_; }

private:
    std::function<bool(QWidget*)> match_;
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    bool done_ = false;
};

template <typename T>
bool Is(QWidget* w) {
    return qobject_cast<T*>(w) != nullptr;
}

// What a message box showed; the box is answered with `answer`.
struct SeenBox {
    std::string text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

inline std::function<void(QWidget*)> Answer(SeenBox& seen, QMessageBox::StandardButton answer) {
    return [&seen, answer](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        seen = {box->text().toStdString(), box->windowTitle().toStdString(), box->icon(),
                box->standardButtons()};
        box->button(answer)->click();
    };
}

// Clicks the button and answers the message box the click opens; what the
// box showed, or nullopt when none opened.
inline std::optional<SeenBox> ClickAnswering(QAbstractButton* button,
                                             QMessageBox::StandardButton answer = QMessageBox::Ok) {
    SeenBox seen;
    WhenModal box(Is<QMessageBox>, Answer(seen, answer));
    button->click();
    if (!box.Done()) return std::nullopt;
    return seen;
}

}  // namespace glint::testing
