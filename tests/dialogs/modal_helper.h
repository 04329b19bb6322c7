// SPDX-License-Identifier: MIT
// Answering the signboard dialogs' message boxes: what a box showed, and a
// click that answers the box it opens.
#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <functional>
#include <optional>
#include <string>

#include "modal_answer.h"

namespace glint::testing {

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
    ModalAnswer box(Is<QMessageBox>, Answer(seen, answer));
    button->click();
    if (!box.Seen()) return std::nullopt;
    return seen;
}

}  // namespace glint::testing
