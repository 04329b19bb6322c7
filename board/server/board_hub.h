// SPDX-License-Identifier: MIT
// The command hub of a board: the commands of the wire go into the queue of
// server mode's BoardServer (while there is one), the board commands to the
// board's steering; the state is told when it changed. A source keeps its id
// across servers: a new server (server mode started again) gets it afresh.
#pragma once

#include <QPointer>
#include <map>
#include <optional>

#include "board_server.h"
#include "command_hub.h"

namespace glint {

class BoardHub : public CommandHub {
    Q_OBJECT
public:
    explicit BoardHub(BoardSteering& steering, QObject* parent = nullptr);
    ~BoardHub() override;

    // Server mode's server, or null in the other modes.
    void SetServer(BoardServer* server);
    // The panel was brought up to date: PanelChanged, and StateChanged if it moved.
    void NotePanelChanged();
    // Something the state tells of may have changed.
    void NoteStateChanged();
    void NoteNotification(const std::string& id, const char* change);

    quint64 OpenSource(const QString& label,
                       std::function<void(const std::string& reply)> onReply) override;
    quint64 OpenRemote(const QString& peer,
                       std::function<void(const std::string& reply)> onReply) override;
    FrameTaken SubmitFrame(quint64 remote, const QByteArray& text) override;
    FrameTaken SubmitEmptyFrames(quint64 remote, int count) override;
    void CloseSource(quint64 source) override;
    bool SourceBusy(quint64 source) const override;
    BoardAnswer Submit(quint64 source, const CommandEntry& entry,
                       const CommandRequest& request) override;
    QJsonObject State() const override;
    PanelSnapshot Panel() const override { return steering_.Panel(); }

private:
    struct Source {
        QString label;
        std::function<void(const std::string&)> onReply;
        quint64 onServer = 0;  // its source on server_, 0 none yet
        QueueShare share = QueueShare::Sources;
    };
    BoardStatus ServerStatus() const;
    quint64 ServerSource(quint64 source);

    BoardSteering& steering_;
    QPointer<BoardServer> server_;
    std::map<quint64, Source> sources_;
    quint64 nextSource_ = 1;
    std::optional<std::pair<ProgrammeState, BoardStatus>> told_;
};

}  // namespace glint
