// SPDX-License-Identifier: MIT
// The direct page: every line finished in an input joins a list and goes to
// the signboard as its own command, each after the previous one's "ok".
#pragma once

#include <array>

#include "direct_queue.h"
#include "line_finisher.h"
#include "remote_page.h"

class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace glint {

class CPage_direct : public RemotePage {
    Q_OBJECT

public:
    CPage_direct(const RemoteContext& context, QWidget* parent = nullptr);

    const DirectQueue& Queue() const { return queue_; }

protected:
    void SetSendingEnabled(bool on) override;
    void ClockSwitched(bool on) override;
    void Received(const QByteArray& text) override;
    void ConnectionEnded() override;
    void ConnectionUp(bool byClick) override;

private:
    DirectMode Mode() const;
    void ShowMode();
    void InputChanged(DirectMode mode);
    void Pump();
    bool HoldForHeadline();
    void HeadlineEdited(const QString& text);
    void SenderDone();
    void SaveClicked();
    void ClearClicked();
    QPlainTextEdit* Input(DirectMode mode) const;
    QListWidget* List(DirectMode mode) const;

    QPushButton* save_;
    QPushButton* clear_;
    QRadioButton* standard_;
    QRadioButton* split_;
    QPushButton* fixed_;
    QPlainTextEdit* standardInput_;
    QListWidget* standardList_;
    QLineEdit* headline_;
    QPlainTextEdit* splitInput_;
    QListWidget* splitList_;
    DirectQueue queue_;
    std::array<LineFinisher, 2> finishers_;
    // What each input held at its last change: the edit also signals
    // changes that leave its text as it was.
    std::array<std::string, 2> lastText_;
    bool emptyingInput_ = false;
    // Split lines stopped by a headline the board cannot take.
    bool heldForHeadline_ = false;
};

}  // namespace glint
