// SPDX-License-Identifier: MIT
// The board as a member of an MQTT fleet: commands on its own and its group's
// topics go to the board's command hub as one more source (in server mode
// the commands of the wire share the queue, limits and fairness of the TCP
// remotes; board commands run at once in every mode); a payload that cannot become one
// or that the board refuses
// is dropped with a log line and a message on glint/<Name>/error, each reason
// at most once a second with how many it stands for. A retained message is
// never a command: it would come again on every reconnect. The board reports
// its status (online, offline as the last will), its state on every change,
// each notification shown, ended or dismissed, and its panel (words and a PNG) at most
// kPanelIntervalMs apart, and announces itself to Home Assistant. Nothing here waits on the broker.
//
// A name belongs to one board. On each connection the board first reads the
// retained status of its name: "online" from another board (its client id
// in kOwnerProperty) means the name is taken; the board then says so once,
// publishes nothing, leaves and asks again after nameTakenRetryMs. Two boards
// that claimed the name at the same moment each see the other's status; the
// one whose client id sorts first keeps it.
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
#include <vector>

#include "board_status.h"
#include "mqtt_client.h"
#include "mqtt_discovery.h"
#include "mqtt_settings.h"
#include "refusal_throttle.h"

namespace glint {

class CommandHub;

class MqttFleet : public QObject {
    Q_OBJECT
public:
    static constexpr int kPanelIntervalMs = 200;  // at most 5 panel messages a second
    static constexpr int kNameTakenRetryMs = 60000;
    // Commands that arrive while the name is being claimed wait for it, this many at most.
    static constexpr size_t kMaxHeldCommands = 64;
    // A broker that lets the board neither read its status nor hear its own
    // token (an access list) cannot tell: the name is taken as free.
    static constexpr int kClaimWaitMs = 5000;

    struct Options {
        // Tells this board from another that was given the same name; part
        // of the client id, so that the two never take each other's
        // connection. The same on every run of this board.
        std::string instance;
        int nameTakenRetryMs = kNameTakenRetryMs;
        std::string configurationUrl;  // the web remote, for Home Assistant
        bool mqtt5 = true;
    };

    // The hub must outlive the fleet.
    MqttFleet(const MqttSettings& settings, CommandHub& hub, Options options,
              QObject* parent = nullptr);
    // Says "offline" (retained) and leaves the broker.
    ~MqttFleet() override;

    // Starts connecting in the background.
    void Start();

    const MqttTopics& Topics() const { return topics_; }
    // Whether the broker has the board now.
    bool Connected() const;
    std::string ClientId() const;
    // Connected and the name is this board's.
    bool Serving() const { return claim_ == Claim::Held; }

private:
    enum class Claim { None, Asking, Held, Taken };
    void OnConnected(bool sessionPresent);
    void OnMessage(const MqttMessage& message);
    void Decide();
    void GiveWay();
    void Serve(const MqttMessage& message);
    // reason is the throttle's key: one of a small fixed set.
    void Refuse(const QString& topic, const std::string& reason, const QString& text);
    void Tell(const RefusalThrottle::Line& line);
    void TellHeldBack();
    void PanelChanged();
    void PublishPanel(bool force);
    void PublishState(bool force);
    void PublishNotification(const QString& id, const QString& change);

    MqttSettings settings_;
    MqttTopics topics_;
    CommandHub& hub_;
    Options options_;
    std::unique_ptr<MqttClient> client_;
    quint64 source_ = 0;
    MqttDuplicateFilter duplicates_;
    QTimer panelTimer_;
    QElapsedTimer sincePanel_;
    QByteArray lastPanel_, lastState_;

    Claim claim_ = Claim::None;
    QByteArray claimToken_;
    QTimer claimTimer_;
    QByteArray seenStatus_;
    QString seenOwner_;
    std::vector<MqttMessage> held_;
    bool toldTaken_ = false;

    RefusalThrottle throttle_;
    QElapsedTimer clock_;
    QTimer heldBackTimer_;
    std::map<std::string, QString> refusalTexts_;  // the latest text of each reason
};

}  // namespace glint
