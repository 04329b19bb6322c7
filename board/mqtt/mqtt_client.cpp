// SPDX-License-Identifier: MIT
#include "mqtt_client.h"
#include "log_categories.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "log_line.h"
#include "mosquitto_library.h"

namespace glint {
namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr int kLoopTimeoutMs = 1000;
// How long a closing program lets the goodbye go out before it moves on.
constexpr auto kStopWait = std::chrono::milliseconds(1000);

}  // namespace

struct MqttClient::Core {
    MqttEndpoint endpoint;
    const MosquittoLibrary* lib = nullptr;  // set with mosq
    mosquitto* mosq = nullptr;
    std::thread thread;

    std::mutex mutex;  // guards owner, stopping and the wake-up
    std::condition_variable wake;
    MqttClient* owner = nullptr;  // null once the client is gone
    bool stopping = false;
    std::atomic<bool> connected{false};
    std::atomic<bool> threadDone{false};

    // Network thread only.
    bool accepted = false;  // the latest attempt got a successful CONNACK
    int refusal = 0;        // CONNACK code of a refused login
    enum class Told { Nothing, Up, Down };
    Told told = Told::Nothing;  // what the log said last: one line per change

    ~Core() {
        if (mosq) lib->mosquitto_destroy(mosq);
    }

    // A warning unless it says the broker has the board again.
    void Log(const std::string& what, bool trouble = true) const {
        const QString line = QString::fromStdString(
            "MQTT broker " + endpoint.host + ":" + std::to_string(endpoint.port) + ": " + what);
        if (trouble)
            qCWarning(lcMqtt).noquote() << line;
        else
            qCInfo(lcMqtt).noquote() << line;
    }

    // Runs f on the GUI thread with the client, unless the client is gone.
    template <typename F>
    void Post(F f) {
        std::lock_guard lock(mutex);
        if (!owner) return;
        MqttClient* client = owner;
        QMetaObject::invokeMethod(
            client, [client, f = std::move(f)] { f(client); }, Qt::QueuedConnection);
    }

    bool Stopping() {
        std::lock_guard lock(mutex);
        return stopping;
    }

    void Run() {
        int pause = 1;
        bool first = true;
        while (!Stopping()) {
            accepted = false;
            refusal = 0;
            errno = 0;
            int rc = first ? lib->mosquitto_connect_async(mosq, endpoint.host.c_str(),
                                                          endpoint.port, kKeepAliveSeconds)
                           : lib->mosquitto_reconnect_async(mosq);
            int savedErrno = errno;
            first = false;
            while (rc == MOSQ_ERR_SUCCESS) {
                errno = 0;
                rc = lib->mosquitto_loop(mosq, kLoopTimeoutMs, 1);
                savedErrno = errno;
                // A stop while connected ends with the goodbye written; one
                // while still connecting ends at once.
                if (rc == MOSQ_ERR_SUCCESS && Stopping() && !connected) rc = MOSQ_ERR_NO_CONN;
            }
            const bool wasConnected = connected.exchange(false);
            if (wasConnected) Post([](MqttClient* c) { emit c->Disconnected(); });
            if (Stopping()) break;
            if (accepted) pause = 1;  // the broker was there: start the pauses over
            if (told != Told::Down) {
                told = Told::Down;
                Log(Reason(rc, savedErrno) + "; trying again in the background");
            }
            std::unique_lock lock(mutex);
            wake.wait_for(lock, std::chrono::seconds(pause), [this] { return stopping; });
            pause = std::min(pause * 2, kMaxRetrySeconds);
        }
        threadDone = true;
    }

    std::string Reason(int rc, int savedErrno) const {
        if (refusal != 0) return std::string("refused: ") + lib->mosquitto_connack_string(refusal);
        if (rc == MOSQ_ERR_ERRNO && savedErrno != 0)
            return std::string(accepted ? "connection lost: " : "cannot connect: ") +
                   std::strerror(savedErrno);
        return std::string(accepted ? "connection lost: " : "cannot connect: ") +
               lib->mosquitto_strerror(rc);
    }

    static void OnConnect(mosquitto*, void* data, int rc, int flags) {
        auto* core = static_cast<Core*>(data);
        if (rc != 0) {
            core->refusal = rc;
            return;
        }
        core->accepted = true;
        for (const std::string& topic : core->endpoint.subscriptions)
            core->lib->mosquitto_subscribe(core->mosq, nullptr, topic.c_str(), 1);
        core->connected = true;
        if (core->told != Told::Up) {
            core->told = Told::Up;
            core->Log("connected as " + core->endpoint.clientId, false);
        }
        const bool sessionPresent = (flags & 1) != 0;
        core->Post([sessionPresent](MqttClient* c) { emit c->Connected(sessionPresent); });
    }

    static void OnMessage(mosquitto*, void* data, const mosquitto_message* m) {
        auto* core = static_cast<Core*>(data);
        const QString topic = QString::fromUtf8(m->topic);
        const QByteArray payload(static_cast<const char*>(m->payload), m->payloadlen);
        const int packetId = m->qos > 0 ? m->mid : 0;
        core->Post([topic, payload, packetId](MqttClient* c) {
            emit c->MessageArrived(topic, payload, packetId);
        });
    }
};

MqttClient::MqttClient(MqttEndpoint endpoint, QObject* parent)
    : QObject(parent), core_(std::make_shared<Core>()) {
    core_->endpoint = std::move(endpoint);
    core_->owner = this;
}

MqttClient::~MqttClient() {
    Stop();
    {
        std::lock_guard lock(core_->mutex);
        core_->owner = nullptr;
    }
    if (!core_->thread.joinable()) return;
    // A name lookup or a goodbye to a slow broker must not hold up closing:
    // the thread keeps its own share of the core and ends by itself.
    const auto until = std::chrono::steady_clock::now() + kStopWait;
    while (!core_->threadDone && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (core_->threadDone)
        core_->thread.join();
    else
        core_->thread.detach();
}

void MqttClient::Start() {
    Core& c = *core_;
    if (c.mosq || c.thread.joinable()) return;
    const MqttEndpoint& e = c.endpoint;
    // A stored session: QoS 1 commands sent while the board was away wait
    // at the broker, and unacknowledged ones come again after a reconnect.
    std::string error;
    c.lib = Mosquitto(&error);
    if (!c.lib) {
        c.Log("cannot load the MQTT library: " + error);
        return;
    }
    c.mosq = c.lib->mosquitto_new(e.clientId.c_str(), false, core_.get());
    if (!c.mosq) {
        c.Log("cannot create the client");
        return;
    }
    c.lib->mosquitto_threaded_set(c.mosq, true);
    c.lib->mosquitto_connect_with_flags_callback_set(c.mosq, &Core::OnConnect);
    c.lib->mosquitto_message_callback_set(c.mosq, &Core::OnMessage);
    if (!e.user.empty())
        c.lib->mosquitto_username_pw_set(c.mosq, e.user.c_str(),
                                         e.password.empty() ? nullptr : e.password.c_str());
    if (!e.willTopic.empty())
        c.lib->mosquitto_will_set(c.mosq, e.willTopic.c_str(), int(e.willPayload.size()),
                                  e.willPayload.data(), 1, true);
    if (e.tls) {
        int rc = MOSQ_ERR_SUCCESS;
        if (e.caFile.empty())
            rc = c.lib->mosquitto_int_option(c.mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        else
            rc = c.lib->mosquitto_tls_set(c.mosq, e.caFile.c_str(), nullptr, nullptr, nullptr,
                                          nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            c.Log("cannot use the CA file " + e.caFile + ": " + c.lib->mosquitto_strerror(rc));
            return;
        }
    }
    c.thread = std::thread([core = core_] { core->Run(); });
}

void MqttClient::Stop(const std::string& farewellTopic, const QByteArray& farewell) {
    Core& c = *core_;
    {
        std::lock_guard lock(c.mutex);
        if (c.stopping) return;
        c.stopping = true;
    }
    c.wake.notify_all();
    if (!c.mosq) return;
    if (c.connected && !farewellTopic.empty())
        c.lib->mosquitto_publish(c.mosq, nullptr, farewellTopic.c_str(), int(farewell.size()),
                                 farewell.constData(), 1, true);
    // Also wakes the network thread from its wait on the socket.
    c.lib->mosquitto_disconnect(c.mosq);
}

bool MqttClient::IsConnected() const { return core_->connected; }

bool MqttClient::Publish(const std::string& topic, const QByteArray& payload, int qos,
                         bool retain) {
    if (!core_->mosq || !core_->connected || core_->Stopping()) return false;
    return core_->lib->mosquitto_publish(core_->mosq, nullptr, topic.c_str(), int(payload.size()),
                                         payload.constData(), qos, retain) == MOSQ_ERR_SUCCESS;
}

}  // namespace glint
