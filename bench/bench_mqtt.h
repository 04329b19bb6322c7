// SPDX-License-Identifier: MIT
// MQTT for the latency benches: a Mosquitto broker of the bench's own on
// loopback (anonymous, no persistence), and one persistent libmosquitto
// client that publishes from its own network thread, so a figure holds no
// process start.
#pragma once

#include <mosquitto.h>
#include <pwd.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "free_port.h"

namespace glint::bench {

// The temporary directory is declared before the process, so it is destroyed after it; the
// destructor has already killed the broker by then.
struct Broker {
    QTemporaryDir dir;
    QProcess process;
    int port = 0;

    bool Start() {
        port = glint::testing::FreePort();
        QFile conf(dir.path() + "/mosquitto.conf");
        if (!conf.open(QIODevice::WriteOnly)) return false;
        // Started as root, Mosquitto switches to another account unless the file names one. Naming
        // the current user keeps the private temporary directory readable to it.
        const passwd* me = getpwuid(geteuid());
        conf.write(
            "listener " + QByteArray::number(port) +
            " 127.0.0.1\nallow_anonymous true\npersistence false\nmax_queued_messages 10000\n" +
            (me ? QByteArray("user ") + me->pw_name + "\n" : QByteArray()));
        // Closing writes out the buffered text before the broker opens the file.
        conf.close();
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral("/usr/sbin/mosquitto"),
                      {"-c", dir.path() + "/mosquitto.conf"});
        // True means the process runs, not that it listens yet, which is why
        // MqttPublisher::Connect retries.
        return process.waitForStarted();
    }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    ~Broker() {
        process.kill();
        process.waitForFinished(3000);
    }
};

class MqttPublisher {
public:
    MqttPublisher() { mosquitto_lib_init(); }
    ~MqttPublisher() {
        if (m_) {
            // Disconnecting first lets the network thread leave its loop; the thread must be
            // stopped before the client it uses is destroyed.
            mosquitto_disconnect(m_);
            mosquitto_loop_stop(m_, true);
            mosquitto_destroy(m_);
        }
        mosquitto_lib_cleanup();
    }
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Tries for waitMs while the broker starts.
    bool Connect(int port, int waitMs) {
        m_ = mosquitto_new("glint-bench", true, nullptr);
        if (!m_) return false;
        // Counts only the sleeps, not the time spent in connect: a waitMs of 250 gives three
        // tries, at 0, 100 and 200.
        for (int waited = 0; waited < waitMs; waited += 100) {
            if (mosquitto_connect(m_, "127.0.0.1", port, 60) == MOSQ_ERR_SUCCESS)
                return mosquitto_loop_start(m_) == MOSQ_ERR_SUCCESS;
            usleep(100 * 1000);
        }
        return false;
    }
    bool Publish(const QByteArray& topic, const QByteArray& payload) {
        // Quality of service 1, not retained. Success means the library took the message, not that
        // the broker acknowledged it. Connect must have succeeded first.
        return mosquitto_publish(m_, nullptr, topic.constData(), int(payload.size()),
                                 payload.constData(), 1, false) == MOSQ_ERR_SUCCESS;
    }

private:
    mosquitto* m_ = nullptr;
};

}  // namespace glint::bench
