// SPDX-License-Identifier: MIT
// A connection to an MQTT broker that never holds up the GUI thread: a network
// thread of its own connects, keeps the connection alive and tries again with
// growing pauses (about 1 s up to 10 s, drawn at random so that a fleet does
// not come back in one burst) when the broker is down, slow or refusing.
// What arrives is handed to the GUI thread through queued calls; publishing
// only queues the packet for that thread. Each outage is one line on
// standard error naming its cause, never the password.
//
// MQTT 5 by default, with a Maximum Packet Size of kMaxPacketBytes, so that
// the broker never sends a larger packet; a larger payload that arrives all
// the same (MQTT 3.1.1, or a broker that ignores the limit) is refused before
// it is copied.
//
// libmosquitto's own thread (mosquitto_loop_start) is not used: it gives up
// for good after a refused login, a TLS failure or a failed name lookup, and
// its asynchronous connect looks the host up on the caller's thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace glint {

struct MqttEndpoint {
    std::string host;
    int port = 1883;
    std::string user;      // empty: no login
    std::string password;  // sent to the broker only
    bool tls = false;
    std::string caFile;  // empty: the system's CA store
    std::string clientId;
    bool mqtt5 = true;  // false: MQTT 3.1.1, for brokers that lack 5
    // Left by the broker (retained, QoS 1) when the connection dies unsaid.
    std::string willTopic;
    std::string willPayload;
    // Subscribed with QoS 1 on every connection (more with Subscribe).
    std::vector<std::string> subscriptions;
    // Where log lines say they come from.
    std::string program = "Glint_board";
};

// One message on a subscribed topic.
struct MqttMessage {
    QString topic;
    QByteArray payload;
    int packetId = 0;       // 0 for QoS 0
    bool retained = false;  // published with the retain flag (kept as published on MQTT 5)
    QString owner;          // its kOwnerProperty, empty when it has none
};

// The pause before the next attempt after `failures` failed ones in a row
// (1 or more): 1 s doubling up to MqttClient::kMaxRetrySeconds, each drawn
// from the upper half of its span with random.
int MqttRetryPauseMs(int failures, std::mt19937& random);

class MqttClient : public QObject {
    Q_OBJECT
public:
    // Longest pause between two attempts, in seconds.
    static constexpr int kMaxRetrySeconds = 10;
    // The largest packet the broker may send (MQTT 5) and the largest payload taken.
    static constexpr int kMaxPacketBytes = 64 * 1024;
    // How long the broker keeps the session of a client that has gone: what
    // was sent to it meanwhile waits that long (MQTT 5).
    static constexpr int kSessionExpirySeconds = 7 * 24 * 3600;
    // A user property naming who published a message (MQTT 5).
    static constexpr char kOwnerProperty[] = "glint-client";

    explicit MqttClient(MqttEndpoint endpoint, QObject* parent = nullptr);
    // Says goodbye to the broker when connected (after any farewell given to
    // Stop) and lets the network thread go, waiting a moment at most.
    ~MqttClient() override;

    // Starts connecting in the background; returns at once.
    void Start();
    // Orderly end: `farewell` (retained, QoS 1) goes out before the
    // disconnect, in place of the will. Nothing arrives afterwards.
    void Stop(const std::string& farewellTopic = {}, const QByteArray& farewell = {});
    // Leaves the broker in order (no will) and tries again after pauseMs,
    // without a line in the log; first ends these subscriptions (in the
    // stored session too), once the broker has confirmed that.
    void RetryAfter(int pauseMs, const std::vector<std::string>& unsubscribeFirst = {});

    // The broker accepted the connection and it has not been lost since.
    bool IsConnected() const;
    // Queues a message for the network thread; false (nothing queued) while
    // not connected. With owner (MQTT 5), the message carries kOwnerProperty.
    bool Publish(const std::string& topic, const QByteArray& payload, int qos, bool retain,
                 const std::string& owner = {});
    // Subscribes on the current connection, QoS 1, retained messages marked
    // as such; false while not connected.
    bool Subscribe(const std::vector<std::string>& topics);

    struct Core;  // shared with the network thread

signals:
    // The broker accepted the connection; sessionPresent: it kept this
    // client's session (and may send again what was not acknowledged).
    void Connected(bool sessionPresent);
    // The connection is gone or could not be made; attempts go on.
    void Disconnected();
    void MessageArrived(const glint::MqttMessage& message);
    // A message over kMaxPacketBytes, dropped unread.
    void PayloadRefused(const QString& topic, qint64 bytes);

private:
    std::shared_ptr<Core> core_;
};

}  // namespace glint
