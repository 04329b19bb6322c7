// SPDX-License-Identifier: MIT
// The board as a member of an MQTT fleet: commands on its own and its group's
// topics become commands of one more source of the server (same queue,
// limits and fairness as the TCP remotes); a payload that cannot become one
// is dropped with a log line and a message on glint/<Name>/error. The board
// reports its status (online, offline as the last will), its state on every
// change and its panel at most kPanelIntervalMs apart, and announces itself
// to Home Assistant. Nothing here waits on the broker.
//
// The allowed list (AllowFrom) does not apply: the board connects out to the
// broker named in its settings, and who may publish to it is the broker's
// own login and access control.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "board_status.h"
#include "mqtt_client.h"
#include "mqtt_settings.h"

namespace glint {

class BoardServer;

class MqttFleet : public QObject {
    Q_OBJECT
public:
    static constexpr int kPanelIntervalMs = 200;  // at most 5 panel messages a second

    // How the fleet reads the board; both are called on the GUI thread.
    struct BoardView {
        std::function<BoardStatus()> status;
        std::function<PanelSnapshot()> panel;
    };

    MqttFleet(const MqttSettings& settings, BoardView view, QObject* parent = nullptr);
    // Says "offline" (retained) and leaves the broker.
    ~MqttFleet() override;

    // Starts connecting in the background.
    void Start();
    // Server mode: commands go to this server as a source of their own.
    // Without one (other modes) each command is refused on the error topic.
    void AttachServer(BoardServer* server);

    // The board's panel or status may have changed.
    void PanelChanged();
    void StatusChanged();

    const MqttTopics& Topics() const { return topics_; }
    // Whether the broker has the board now.
    bool Connected() const;

private:
    void OnConnected(bool sessionPresent);
    void OnMessage(const QString& topic, const QByteArray& payload, int packetId);
    void Refuse(const QString& topic, const QString& reason);
    void PublishPanel(bool force);
    void PublishState(bool force);

    MqttSettings settings_;
    MqttTopics topics_;
    BoardView view_;
    std::unique_ptr<MqttClient> client_;
    QPointer<BoardServer> server_;
    quint64 source_ = 0;
    MqttDuplicateFilter duplicates_;
    QTimer panelTimer_;
    QElapsedTimer sincePanel_;
    QByteArray lastPanel_, lastState_;
};

}  // namespace glint
