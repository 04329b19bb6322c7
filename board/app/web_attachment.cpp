// SPDX-License-Identifier: MIT
#include "web_attachment.h"

#include <unistd.h>

#include <cstdio>

#include "log_categories.h"
#include "log_line.h"
#include "program_command_line.h"
#include "settings_rules.h"
#include "stored_credentials.h"
#include "web_settings.h"

namespace glint {

WebAttachment::WebAttachment(CSignboardDlg& dialog, CommandHub& hub, QObject* parent)
    : QObject(parent), dialog_(dialog), hub_(hub) {
    retry_.setInterval(kListenRetryMs);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (!pending_ || dialog_.IsFinished() || Serve()) retry_.stop();
    });
    connect(&dialog_, &CSignboardDlg::allowListChanged, this, [this](const QString& allowFrom) {
        if (!web_) return;
        if (const auto allow = ParseAllowList(allowFrom.toStdString()).list)
            web_->SetAllowList(*allow);
    });
}

// Its sources on the hub close with it, before the hub goes.
WebAttachment::~WebAttachment() { web_.reset(); }

void WebAttachment::Start(std::function<QStringList()> problems,
                          std::function<QJsonObject()> info) {
    problems_ = std::move(problems);
    info_ = std::move(info);
    Board& board = dialog_.board();
    WebSettings web = LoadWebSettings(board.store.Own());
    const int port = dialog_.WebPortOverride().value_or(web.Port);
    if (port == 0) return;
    const ListenerSettings tcp = dialog_.CurrentListener();
    if (dialog_.WebKeptShut()) {
        // Server mode's listener has said it, with its own failure.
        if (board.flags.mode == RunMode::Server) return;
        const std::string why = !ParseAllowList(tcp.allowFrom).list
                                    ? "AllowFrom: " + AllowFromMessage(tcp.allowFrom)
                                    : "ListenAddress: " + ListenAddressMessage(tcp.listenAddress);
        board.host.ShowWarning(why + " Web リモートも開きません。", kServerCaption);
        return;
    }
    // Without an address of its own it listens where the TCP remotes do.
    const std::string listen = web.Listen.empty() ? tcp.listenAddress : web.Listen;
    QHostAddress address(QHostAddress::Any);
    if (!listen.empty()) {
        if (!ParseNetAddress(listen)) {
            board.host.ShowWarning("Web/Listen: " + ListenAddressMessage(listen), kServerCaption);
            return;
        }
        address = QHostAddress(QString::fromStdString(listen));
    }
    // Only hashes are stored; a password made now is told once, on a terminal.
    WebCredentials credentials;
    const WebAccessStart access =
        StartWebAccess(credentials, board.store, dialog_.SettingsFile(), ::isatty(STDERR_FILENO));
    if (!access.serve) return;
    pending_ = Pending{port, address, access.madePassword, !access.madePassword.isEmpty()};
    if (Serve()) return;
    qCWarning(lcWeb).noquote()
        << Say("web remote: cannot listen on port %1 (in use?); trying again every %2 s",
               "Web リモート: ポート %1 で待ち受けできません。%2 秒ごとにやり直します。")
               .arg(pending_->port)
               .arg(kListenRetryMs / 1000);
    board.host.ShowWarningAgain(error_.toStdString(), kServerCaption);
    retry_.start();
}

bool WebAttachment::Serve() {
    const Pending pending = *pending_;
    auto web = std::make_unique<WebRemote>(hub_);
    Board& board = dialog_.board();
    web->LoadCredentials(board.store);
    // A new port or address goes where the settings dialog's OK sends it.
    content_ = std::make_unique<ContentApi>(
        board, web->Credentials(),
        ContentApi::Hooks{[this](const ListenerSettings& l) { return dialog_.ReplaceListener(l); },
                          dialog_.SettingsFile()});
    web->SetContent(content_.get());
    web->SetHealth(problems_, info_);
    // Start let it go on only with a list that reads.
    if (const auto allow = ParseAllowList(dialog_.CurrentListener().allowFrom).list)
        web->SetAllowList(*allow);
    if (!web->Start(pending.port, pending.address)) {
        error_ = web->ErrorText();
        return false;
    }
    web_ = std::move(web);
    pending_.reset();
    dialog_.SetWebAddress(web_->Url(), [this] {
        return web_ ? web_->NewAdminPassword(dialog_.board().store, dialog_.SettingsFile())
                    : QString();
    });
    // Told once, on the terminal of the one who started the board (only
    // there is one made); never logged.
    if (pending.made)
        std::fprintf(stderr, "%s: web remote on %s admin password %s\n", kBoardLogName,
                     qPrintable(web_->Url()), qPrintable(pending.password));
    else
        qCInfo(lcWeb).noquote() << "web remote on " + web_->Url();
    return true;
}

}  // namespace glint
