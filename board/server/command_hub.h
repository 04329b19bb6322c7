// SPDX-License-Identifier: MIT
// The board as every remote channel (the TCP remotes, the web remote, MQTT) sees it, in every
// run mode: sources of commands opened and closed, a command submitted once
// its request is read, the state and panel read, and word of their changes.
// A channel holds nothing of the board beyond this; the program attaches it.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "board_commands.h"
#include "board_status.h"
#include "command_request.h"
#include "command_worker.h"

namespace glint {

class CommandHub : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // One more sender of commands (a web client's address, MQTT); the "ok"
    // of its commands of the wire goes to onReply.
    virtual quint64 OpenSource(const QString& label,
                               std::function<void(const std::string& reply)> onReply) = 0;
    // A TCP remote's connection (peer: its address): its frames take the TCP
    // remotes' share of server mode's queue, its "ok" replies go to onReply.
    virtual quint64 OpenRemote(const QString& peer,
                               std::function<void(const std::string& reply)> onReply) = 0;
    // A remote's frames as they came, for server mode's queue: a text (tag +
    // payload), or count length-0 frames. Full: the remote is to be cut off.
    virtual FrameTaken SubmitFrame(quint64 remote, const QByteArray& text) = 0;
    virtual FrameTaken SubmitEmptyFrames(quint64 remote, int count) = 0;
    // Its waiting commands of the wire are dropped (a remote's too).
    virtual void CloseSource(quint64 source) = 0;
    // A command of it waits or runs in server mode's queue.
    virtual bool SourceBusy(quint64 source) const = 0;
    // A request read for entry: a command of the wire joins server mode's
    // queue (202, {"queued": commands waiting}; 409 in the other modes, 503
    // when the source's share is full); a board command is carried out at once.
    virtual BoardAnswer Submit(quint64 source, const CommandEntry& entry,
                               const CommandRequest& request) = 0;
    // What the panel shows and the programme does (StateJson).
    virtual QJsonObject State() const = 0;
    virtual PanelSnapshot Panel() const = 0;

signals:
    // State() changed.
    void StateChanged();
    // The panel's dots or colours may have changed.
    void PanelChanged();
    // A notification was "shown", "ended" or "dismissed".
    void NotificationChanged(const QString& id, const QString& change);
};

}  // namespace glint
