// SPDX-License-Identifier: MIT
// The board's web remote in every run mode, when a web port is set (Web/Port
// or --web-port): its address (Web/Listen, else the TCP remotes'), its
// passwords (stored as hashes; see stored_credentials.h), the board's content
// and settings for its admins, the TCP remotes' allowed list;
// a port in use is tried again every kListenRetryMs until it is free. A list
// or address that does not read keeps it shut rather than open to everyone.
#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "command_hub.h"
#include "content_api.h"
#include "signboard_dlg.h"
#include "web_remote.h"

namespace glint {

class WebAttachment : public QObject {
    Q_OBJECT
public:
    WebAttachment(CSignboardDlg& dialog, CommandHub& hub, QObject* parent = nullptr);
    ~WebAttachment() override;

    // Once the run mode runs; problems and info answer /healthz and /api/info.
    void Start(std::function<QStringList()> problems, std::function<QJsonObject()> info);
    // Null until it serves.
    WebRemote* Web() const { return web_.get(); }

private:
    bool Serve();

    CSignboardDlg& dialog_;
    CommandHub& hub_;
    std::unique_ptr<ContentApi> content_;  // before web_, which uses it
    std::unique_ptr<WebRemote> web_;
    struct Pending {
        int port;
        QHostAddress address;
        QString password;
        bool made;  // generated now: told once on standard error
    };
    std::optional<Pending> pending_;
    std::function<QStringList()> problems_;
    std::function<QJsonObject()> info_;
    QString error_;
    QTimer retry_;
};

}  // namespace glint
