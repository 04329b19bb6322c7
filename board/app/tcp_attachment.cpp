// SPDX-License-Identifier: MIT
#include "tcp_attachment.h"

#include "log_categories.h"
#include "log_line.h"
#include "program_command_line.h"

namespace glint {

TcpAttachment::TcpAttachment(CSignboardDlg& dialog, CommandHub& hub, QObject* parent)
    : QObject(parent), dialog_(dialog), alive_(&dialog), hub_(hub) {
    retry_.setInterval(kListenRetryMs);
    connect(&retry_, &QTimer::timeout, this, &TcpAttachment::RetryNow);
    connect(&dialog_, &CSignboardDlg::modeStarted, this, [this] {
        if (dialog_.Server()) Open();
    });
    connect(&dialog_, &CSignboardDlg::modeStopping, this, &TcpAttachment::Close);
    dialog_.SetListenerHooks({.replace = [this](const ListenerSettings& l) { return Replace(l); },
                              .status = [this]() -> std::string {
                                  if (!listener_) return {};
                                  return listener_->Listening()
                                             ? ", port " + std::to_string(listener_->Port())
                                             : ", not listening";
                              }});
}

TcpAttachment::~TcpAttachment() {
    // The window may outlive this: it no longer asks.
    if (alive_) dialog_.SetListenerHooks({});
}

void TcpAttachment::Open() {
    listener_ = std::make_unique<TcpListener>(hub_);
    const bool listening = listener_->Listen(dialog_.CurrentListener());
    // Unreachable otherwise without a word: say which port failed. A port in
    // use is tried again every few seconds, quietly, until it is free. One
    // line names a bad entry, and that it keeps the web remote shut too.
    if (listening) return;
    if (dialog_.WebKeptShut())
        dialog_.board().host.ShowWarning(
            listener_->ErrorText().toStdString() + " Web リモートも開きません。", kServerCaption);
    else
        Warn();
    if (listener_ && listener_->PortBusy() && !retry_.isActive()) retry_.start();
}

void TcpAttachment::Close() {
    retry_.stop();
    listener_.reset();
}

bool TcpAttachment::Replace(const ListenerSettings& settings) {
    if (!listener_) {
        dialog_.TellAllowList(settings.allowFrom);
        return true;
    }
    const bool wasListening = listener_->Listening();
    if (listener_->Listen(settings)) {
        dialog_.TellAllowList(settings.allowFrom);
        return true;
    }
    QMetaObject::invokeMethod(
        this, [this] { Warn(); }, Qt::QueuedConnection);
    return !wasListening;  // with nothing working before, the choice stands
}

void TcpAttachment::RetryNow() {
    if (dialog_.IsFinished() || dialog_.board().flags.Closing) return retry_.stop();
    if (listener_ && !listener_->Listening()) listener_->Listen(dialog_.CurrentListener());
    if (!listener_ || listener_->Listening()) retry_.stop();
}

void TcpAttachment::Warn() {
    if (!listener_) return;  // server mode stopped meanwhile
    BoardHost& host = dialog_.board().host;
    if (!listener_->PortBusy()) {
        // The host writes it to standard error too, for an unattended board.
        host.ShowWarning(listener_->ErrorText().toStdString(), kServerCaption);
        return;
    }
    // One line in the operator's language; the box keeps the board's words.
    qCWarning(lcServer).noquote()
        << Say("cannot listen on port %1 (in use?); trying again every %2 s",
               "ポート %1 で待ち受けできません。%2 秒ごとにやり直します。")
               .arg(listener_->Port())
               .arg(kListenRetryMs / 1000);
    host.ShowWarningAgain(listener_->ErrorText().toStdString(), kServerCaption);
}

}  // namespace glint
