// SPDX-License-Identifier: MIT
// The standard page: a comment, or a headline over a lower text, sent with
// "送信"; the page then waits for the signboard's reply.
#pragma once

#include "remote_page.h"

class QPlainTextEdit;
class QRadioButton;

namespace glint {

class CPage_comment : public RemotePage {
    Q_OBJECT

public:
    static constexpr qint64 kMaxFileBytes = 2000;

    CPage_comment(const RemoteContext& context, QWidget* parent = nullptr);

protected:
    void SetSendingEnabled(bool on) override;
    void ClockSwitched(bool on) override;
    void Received(const QByteArray& text) override;
    void ConnectionEnded() override;

private:
    void ShowMode();
    void OpenClicked();
    void SendClicked();
    bool SplitMode() const;

    QPushButton* send_;
    QPushButton* open_;
    QRadioButton* standard_;
    QRadioButton* split_;
    QPlainTextEdit* comment_;
    QLineEdit* headline_;
    QPlainTextEdit* lower_;
    bool waiting_ = false;
};

}  // namespace glint
