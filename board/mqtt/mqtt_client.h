// SPDX-License-Identifier: MIT
// A connection to an MQTT broker that never holds up the GUI thread: a network
// thread of its own connects, keeps the connection alive and tries again with
// growing pauses (1 s up to 60 s) when the broker is down, slow or refusing.
// What arrives is handed to the GUI thread through queued calls; publishing
// only queues the packet for that thread. Each outage is one line on
// standard error, never the password.
//
// libmosquitto's own thread (mosquitto_loop_start) is not used: it gives up
// for good after a refused login, a TLS failure or a failed name lookup, and
// its asynchronous connect looks the host up on the caller's thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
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
    // Left by the broker (retained, QoS 1) when the connection dies unsaid.
    std::string willTopic;
    std::string willPayload;
    // Subscribed with QoS 1 on every connection.
    std::vector<std::string> subscriptions;
    // Where log lines say they come from.
    std::string program = "Glint_board";
};

class MqttClient : public QObject {
    Q_OBJECT
public:
    // Longest pause between two attempts, in seconds; the first is 1 s and
    // each failure doubles it.
    static constexpr int kMaxRetrySeconds = 60;

    explicit MqttClient(MqttEndpoint endpoint, QObject* parent = nullptr);
    // Says goodbye to the broker when connected (after any farewell given to
    // Stop) and lets the network thread go, waiting a moment at most.
    ~MqttClient() override;

    // Starts connecting in the background; returns at once.
    void Start();
    // Orderly end: `farewell` (retained, QoS 1) goes out before the
    // disconnect, in place of the will. Nothing arrives afterwards.
    void Stop(const std::string& farewellTopic = {}, const QByteArray& farewell = {});

    // The broker accepted the connection and it has not been lost since.
    bool IsConnected() const;
    // Queues a message for the network thread; false (nothing queued) while
    // not connected.
    bool Publish(const std::string& topic, const QByteArray& payload, int qos, bool retain);

    struct Core;  // shared with the network thread

signals:
    // The broker accepted the connection; sessionPresent: it kept this
    // client's session (and may send again what was not acknowledged).
    void Connected(bool sessionPresent);
    // The connection is gone or could not be made; attempts go on.
    void Disconnected();
    // A message on a subscribed topic; packetId is 0 for QoS 0.
    void MessageArrived(const QString& topic, const QByteArray& payload, int packetId);

private:
    std::shared_ptr<Core> core_;
};

}  // namespace glint
