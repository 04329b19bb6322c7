// SPDX-License-Identifier: MIT
// Server mode's TCP listener on the command hub: opened when server mode
// starts (at start or switched to) and closed when it stops, on the port,
// address and allowed list of the settings and the command line, following
// the settings dialog and a reload. A port that cannot be opened is named in
// a box; a port in use is tried again every kListenRetryMs until it is free.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "command_hub.h"
#include "signboard_dlg.h"
#include "tcp_listener.h"

namespace glint {

class TcpAttachment : public QObject {
    Q_OBJECT
public:
    // Attached from here on (create before the window's Start).
    TcpAttachment(CSignboardDlg& dialog, CommandHub& hub, QObject* parent = nullptr);
    ~TcpAttachment() override;

    // Null outside server mode.
    const TcpListener* Listener() const { return listener_.get(); }

private:
    void Open();
    void Close();
    // A new port, address or allowed list; false when it cannot be opened and the old one goes on.
    bool Replace(const ListenerSettings& settings);
    void RetryNow();
    // The listener's last failure, in a box and on standard error.
    void Warn();

    CSignboardDlg& dialog_;
    QPointer<CSignboardDlg> alive_;  // the window may go first
    CommandHub& hub_;
    std::unique_ptr<TcpListener> listener_;
    QTimer retry_;
};

}  // namespace glint
