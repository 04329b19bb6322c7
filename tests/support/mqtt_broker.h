// SPDX-License-Identifier: MIT
// A real Mosquitto broker for one test, on a free loopback port, with a
// configuration written here: optionally a password file (made with
// mosquitto_passwd) and TLS with a test CA and server certificate (made with
// openssl). Killed with the object; Kill and Start again keep the port.
// Also the command-line clients (mosquitto_pub, mosquitto_sub) against it.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace glint::testing {

class MqttBroker {
public:
    static constexpr char kUser[] = "glint";
    static constexpr char kPassword[] = "s3cret pass";
    struct Options {
        bool login = false;            // only kUser with kPassword may connect
        bool tls = false;              // TLS only, with a certificate for 127.0.0.1
        QString password = kPassword;  // kUser's password on the broker
        // The names the server certificate is for (openssl's subjectAltName).
        QString tlsNames = QStringLiteral("IP:127.0.0.1,DNS:localhost");
    };

    explicit MqttBroker(Options options);
    MqttBroker() : MqttBroker(Options{}) {}
    ~MqttBroker();
    MqttBroker(const MqttBroker&) = delete;
    MqttBroker& operator=(const MqttBroker&) = delete;

    // Writes the files (first time) and starts the broker; true once it
    // accepts connections. Empty Error() otherwise says why it did not.
    bool Start();
    // A new password for kUser, taken by the running broker at once (SIGHUP).
    bool ChangePassword(const QString& password);
    // SIGKILL: no goodbye to the clients, as a crash or a power cut.
    void Kill();
    // What the broker logged so far (every event, all of it each call).
    QString Output();
    bool Running() const { return process_.state() == QProcess::Running; }
    int Port() const { return port_; }
    QString CaFile() const { return dir_.path() + "/ca.crt"; }
    QString Dir() const { return dir_.path(); }
    QString Error() const { return error_; }

    // Arguments for mosquitto_pub/mosquitto_sub to reach this broker (with
    // the login and the CA when the broker asks for them).
    QStringList ClientArguments() const;
    // mosquitto_pub and mosquitto_sub log in with this password (kPassword unless told).
    void SetClientPassword(const QString& password) { clientPassword_ = password; }
    // Runs mosquitto_pub with these extra arguments; true when it succeeded.
    bool Publish(const QString& topic, const QByteArray& payload,
                 const QStringList& extra = {}) const;
    // One mosquitto_pub run sending each line as a message (QoS 1), in order.
    bool PublishLines(const QString& topic, const QList<QByteArray>& lines) const;

private:
    bool Prepare();
    Options options_;
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    bool prepared_ = false;
    QString error_;
    QString clientPassword_ = kPassword;
};

// A mosquitto_sub process printing "topic payload" lines (-v), one message a
// line, for topics matching filter; runs until the object goes.
class MqttSubscriber {
public:
    MqttSubscriber(const MqttBroker& broker, const QString& filter);
    ~MqttSubscriber();
    // True once it is subscribed: a probe published after Start is seen.
    bool Start(int timeoutMs = 10000);
    // Waits until a message on topic arrives whose payload pred accepts
    // (messages seen before count too); returns its payload.
    std::optional<QByteArray> WaitFor(const QString& topic,
                                      const std::function<bool(const QByteArray&)>& pred,
                                      int timeoutMs);
    std::optional<QByteArray> WaitFor(const QString& topic, int timeoutMs) {
        return WaitFor(
            topic, [](const QByteArray&) { return true; }, timeoutMs);
    }
    // Every (topic, payload) seen so far, in order.
    const std::vector<std::pair<QString, QByteArray>>& Seen();

private:
    void Read();
    const MqttBroker& broker_;
    QString filter_;
    QProcess process_;
    QByteArray pending_;
    std::vector<std::pair<QString, QByteArray>> seen_;
};

}  // namespace glint::testing
