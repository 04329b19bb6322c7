// SPDX-License-Identifier: MIT
#include "mqtt_client.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "log_categories.h"
#include "log_line.h"
#include "mosquitto_library.h"

namespace glint {
namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr int kLoopTimeoutMs = 1000;
// How long a closing program lets the goodbye go out before it moves on.
constexpr auto kStopWait = std::chrono::milliseconds(1000);
// How long a board that leaves waits for the broker to confirm its unsubscribing.
constexpr auto kLeaveWait = std::chrono::milliseconds(5000);

// Why a file cannot serve as the CA file; nullopt when it can be read.
std::optional<std::string> UnreadableFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string(errno == ENOENT ? "missing" : std::strerror(errno));
    char byte;
    const ssize_t n = read(fd, &byte, 1);
    const int error = errno;
    close(fd);
    if (n < 0) return std::string("unreadable: ") + std::strerror(error);
    if (n == 0) return std::string("empty");
    return std::nullopt;
}

// Where OpenSSL (loaded by libmosquitto) looks for the system's CA store,
// when none of those places can be read; nullopt when one can, or when that
// cannot be told.
std::optional<std::string> UnreadableSystemStore() {
    void* crypto = dlopen("libcrypto.so.3", RTLD_LAZY | RTLD_NOLOAD);
    if (!crypto) return std::nullopt;
    using Text = const char* (*)();
    auto get = [crypto](const char* name) { return reinterpret_cast<Text>(dlsym(crypto, name)); };
    const Text file = get("X509_get_default_cert_file"),
               fileEnv = get("X509_get_default_cert_file_env"),
               dir = get("X509_get_default_cert_dir"),
               dirEnv = get("X509_get_default_cert_dir_env");
    std::optional<std::string> out;
    if (file && fileEnv && dir && dirEnv) {
        const char* f = std::getenv(fileEnv());
        const char* d = std::getenv(dirEnv());
        const std::string filePath = f ? f : file(), dirPath = d ? d : dir();
        bool readable = !UnreadableFile(filePath);
        size_t start = 0;
        while (!readable && start <= dirPath.size()) {
            const size_t colon = std::min(dirPath.find(':', start), dirPath.size());
            const std::string one = dirPath.substr(start, colon - start);
            readable = !one.empty() && access(one.c_str(), R_OK | X_OK) == 0;
            start = colon + 1;
        }
        if (!readable) out = filePath + ", " + dirPath;
    }
    dlclose(crypto);
    return out;
}

}  // namespace

int MqttRetryPauseMs(int failures, std::mt19937& random) {
    const int doublings = std::clamp(failures, 1, 16) - 1;
    const int span = std::min(1000 << std::min(doublings, 8), MqttClient::kMaxRetrySeconds * 1000);
    return std::uniform_int_distribution<int>(span / 2, span)(random);
}

struct MqttClient::Core {
    MqttEndpoint endpoint;
    const MosquittoLibrary* lib = nullptr;  // set with mosq
    mosquitto* mosq = nullptr;
    mosquitto_property* connectProperties = nullptr;
    std::thread thread;
    std::mt19937 random{std::random_device{}()};

    // Wakes the network thread from its wait on the socket: Stop, and what
    // the GUI thread queues for it to send.
    int wakeFd = -1;

    std::mutex mutex;  // guards owner, stopping, the farewell, retryAfterMs, the wake-up and tlsLog
    std::condition_variable wake;
    MqttClient* owner = nullptr;  // null once the client is gone
    bool stopping = false;
    std::string farewellTopic, farewell;  // what Stop asked to say last
    std::optional<int> retryAfterMs;      // RetryAfter asked for this pause
    // RetryAfter asked to leave the connection, after ending these subscriptions.
    std::optional<std::vector<std::string>> leave;
    std::string tlsLog;  // what the library said of TLS on this attempt
    std::atomic<bool> connected{false};
    std::atomic<bool> threadDone{false};

    // Network thread only.
    std::set<int> unsubscribing;  // UNSUBSCRIBEs of a leave, not yet confirmed
    std::optional<std::chrono::steady_clock::time_point> leavingSince;
    bool unsubscribed = false;  // the broker confirmed them all: time to go
    bool accepted = false;      // the latest attempt got a successful CONNACK
    int refusal = 0;            // CONNACK code of a refused login
    enum class Told { Nothing, Up, Down };
    Told told = Told::Nothing;  // what the log said last: one line per change

    ~Core() {
        if (mosq) lib->mosquitto_destroy(mosq);
        if (lib) lib->mosquitto_property_free_all(&connectProperties);
        if (wakeFd >= 0) close(wakeFd);
    }

    void Wake() const {
        const uint64_t one = 1;
        if (wakeFd >= 0) (void)!write(wakeFd, &one, sizeof one);
    }

    // A warning unless it says the broker has the board again.
    void Log(const std::string& what, bool trouble = true) const {
        const QString line = QString::fromStdString("MQTT broker " + endpoint.host + ":" +
                                                    std::to_string(endpoint.port) + ": " + what);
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

    std::optional<std::vector<std::string>> TakeLeave() {
        std::lock_guard lock(mutex);
        return std::exchange(leave, std::nullopt);
    }

    // Leaving in order: a DISCONNECT after what is in flight, so that the
    // broker takes it as an orderly end and leaves the will unsaid.
    void Leave(const std::vector<std::string>& unsubscribe) {
        for (const std::string& topic : unsubscribe) {
            int mid = 0;
            if (lib->mosquitto_unsubscribe(mosq, &mid, topic.c_str()) == MOSQ_ERR_SUCCESS)
                unsubscribing.insert(mid);
        }
        leavingSince = std::chrono::steady_clock::now();
        if (unsubscribing.empty()) Disconnect();
    }
    void SayGoodbye() {
        std::string topic, payload;
        {
            std::lock_guard lock(mutex);
            topic = farewellTopic;
            payload = farewell;
        }
        if (!topic.empty())
            lib->mosquitto_publish_v5(mosq, nullptr, topic.c_str(), int(payload.size()),
                                      payload.data(), 1, true, nullptr);
        Disconnect();
    }
    // Only ever on the network thread, and followed by writing alone: once
    // told to disconnect, libmosquitto takes any packet it reads as a
    // protocol error and closes the socket with the goodbye still queued,
    // and the broker publishes the will.
    void Disconnect() {
        leavingSince.reset();
        unsubscribing.clear();
        unsubscribed = false;
        // libmosquitto closes the socket once the DISCONNECT is written. A
        // socket closed with packets unread is reset, and a broker still
        // sending to it may drop the connection before reading the goodbye:
        // a second descriptor keeps it open until the broker has closed its side.
        const int sock = lib->mosquitto_socket(mosq);
        const int held = sock < 0 ? -1 : fcntl(sock, F_DUPFD_CLOEXEC, 0);
        lib->mosquitto_disconnect(mosq);
        const auto until = std::chrono::steady_clock::now() + kStopWait;
        auto wait = [until](int fd, short events) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{fd, events, 0};
            return left.count() > 0 && (poll(&p, 1, int(left.count())) > 0 || errno == EINTR);
        };
        bool written = false;
        while (!written && sock >= 0 && wait(sock, POLLOUT)) {
            if (lib->mosquitto_loop_write(mosq, 1) != MOSQ_ERR_SUCCESS) break;
            written = lib->mosquitto_socket(mosq) < 0;
        }
        if (held < 0) return;
        if (written) {
            shutdown(held, SHUT_WR);
            char sink[4096];
            while (wait(held, POLLIN)) {
                const ssize_t n = read(held, sink, sizeof sink);
                if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
            }
        }
        close(held);
    }

    // What mosquitto_loop does, woken by wakeFd rather than by the pipe
    // libmosquitto keeps to itself.
    int Step() {
        const int sock = lib->mosquitto_socket(mosq);
        if (sock < 0) return MOSQ_ERR_NO_CONN;
        pollfd fds[2] = {{sock, short(POLLIN | (lib->mosquitto_want_write(mosq) ? POLLOUT : 0)), 0},
                         {wakeFd, POLLIN, 0}};
        if (poll(fds, 2, kLoopTimeoutMs) < 0)
            return errno == EINTR ? MOSQ_ERR_SUCCESS : MOSQ_ERR_ERRNO;
        const bool woken = fds[1].revents != 0;
        if (woken) {
            uint64_t count;
            (void)!read(wakeFd, &count, sizeof count);
        }
        // Stop first: what has come meanwhile is no longer read.
        if (Stopping()) return MOSQ_ERR_SUCCESS;
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            const int rc = lib->mosquitto_loop_read(mosq, 1);
            if (rc != MOSQ_ERR_SUCCESS || lib->mosquitto_socket(mosq) < 0) return rc;
        }
        if (woken || (fds[0].revents & POLLOUT)) {
            const int rc = lib->mosquitto_loop_write(mosq, 1);
            if (rc != MOSQ_ERR_SUCCESS || lib->mosquitto_socket(mosq) < 0) return rc;
        }
        return lib->mosquitto_loop_misc(mosq);
    }

    // A program the board starts must not hold its connection open: the
    // broker would not see the board go (nor publish its will) while it runs.
    void KeepSocketFromChildren() const {
        const int sock = lib->mosquitto_socket(mosq);
        if (sock >= 0) fcntl(sock, F_SETFD, fcntl(sock, F_GETFD) | FD_CLOEXEC);
    }

    // Why TLS cannot be tried now (the CA file cannot be read); nullopt when it can.
    std::optional<std::string> PrepareTls() {
        if (!endpoint.tls) return std::nullopt;
        if (endpoint.caFile.empty()) {
            lib->mosquitto_int_option(mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
            return std::nullopt;
        }
        if (auto why = UnreadableFile(endpoint.caFile))
            return "CA file " + endpoint.caFile + " " + *why;
        const int rc = lib->mosquitto_tls_set(mosq, endpoint.caFile.c_str(), nullptr, nullptr,
                                              nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            return "CA file " + endpoint.caFile + " not usable: " + lib->mosquitto_strerror(rc);
        return std::nullopt;
    }

    void Run() {
        int failures = 0;
        bool first = true;
        while (!Stopping()) {
            accepted = false;
            refusal = 0;
            {
                std::lock_guard lock(mutex);
                tlsLog.clear();
            }
            std::optional<std::string> cause = PrepareTls();
            int rc = MOSQ_ERR_TLS, savedErrno = 0;
            if (!cause) {
                errno = 0;
                // The first attempt keeps the host and the CONNECT properties
                // for the later ones, which connect without blocking.
                rc = first ? lib->mosquitto_connect_bind_v5(mosq, endpoint.host.c_str(),
                                                            endpoint.port, kKeepAliveSeconds,
                                                            nullptr, connectProperties)
                           : lib->mosquitto_reconnect_async(mosq);
                savedErrno = errno;
                first = false;
                if (rc == MOSQ_ERR_SUCCESS) KeepSocketFromChildren();
            }
            while (rc == MOSQ_ERR_SUCCESS) {
                errno = 0;
                rc = Step();
                savedErrno = errno;
                if (rc != MOSQ_ERR_SUCCESS) break;
                // A stop while connected ends with the goodbye written; one
                // while still connecting ends at once.
                if (Stopping()) {
                    if (connected) SayGoodbye();
                    rc = MOSQ_ERR_NO_CONN;
                    break;
                }
                if (std::optional<std::vector<std::string>> topics = TakeLeave()) Leave(*topics);
                // A broker that never confirms does not keep the board.
                if (unsubscribed ||
                    (leavingSince && std::chrono::steady_clock::now() - *leavingSince > kLeaveWait))
                    Disconnect();
            }
            leavingSince.reset();
            unsubscribing.clear();
            unsubscribed = false;
            const bool wasConnected = connected.exchange(false);
            if (wasConnected) Post([](MqttClient* c) { emit c->Disconnected(); });
            if (Stopping()) break;
            std::optional<int> asked;
            {
                std::lock_guard lock(mutex);
                asked = std::exchange(retryAfterMs, std::nullopt);
                leave.reset();
            }
            if (accepted) failures = 0;  // the broker was there: start the pauses over
            int pauseMs = 0;
            if (asked) {
                pauseMs = *asked;
            } else {
                pauseMs = MqttRetryPauseMs(++failures, random);
                if (told != Told::Down) {
                    told = Told::Down;
                    Log((cause ? "cannot connect: " + *cause : Reason(rc, savedErrno)) +
                        "; trying again in the background");
                }
            }
            std::unique_lock lock(mutex);
            wake.wait_for(lock, std::chrono::milliseconds(pauseMs), [this] { return stopping; });
        }
        threadDone = true;
    }

    std::string Reason(int rc, int savedErrno) {
        const std::string lead = accepted ? "connection lost: " : "cannot connect: ";
        if (refusal != 0) return std::string("refused: ") + lib->mosquitto_connack_string(refusal);
        std::string tls;
        {
            std::lock_guard lock(mutex);
            tls = tlsLog;
        }
        if (tls.find("host name verification failed") != std::string::npos)
            return lead + "name mismatch: the broker's certificate is not for " + endpoint.host;
        if (tls.find("certificate verify failed") != std::string::npos) {
            if (endpoint.caFile.empty())
                if (std::optional<std::string> store = UnreadableSystemStore())
                    return lead + "the system's CA store is missing or unreadable (" + *store + ")";
            return lead + "certificate not trusted by " +
                   (endpoint.caFile.empty() ? std::string("the system's CA store")
                                            : "the CA file " + endpoint.caFile);
        }
        if (rc == MOSQ_ERR_ERRNO && savedErrno != 0) return lead + std::strerror(savedErrno);
        if ((rc == MOSQ_ERR_TLS || rc == MOSQ_ERR_TLS_HANDSHAKE) && !tls.empty())
            return lead + "TLS: " + tls;
        return lead + lib->mosquitto_strerror(rc);
    }

    void SubscribeAll(const std::vector<std::string>& topics) {
        const int options = endpoint.mqtt5 ? MQTT_SUB_OPT_RETAIN_AS_PUBLISHED : 0;
        for (const std::string& topic : topics)
            lib->mosquitto_subscribe_v5(mosq, nullptr, topic.c_str(), 1, options, nullptr);
    }

    static void OnConnect(mosquitto*, void* data, int rc, int flags) {
        auto* core = static_cast<Core*>(data);
        if (rc != 0) {
            core->refusal = rc;
            return;
        }
        core->accepted = true;
        core->SubscribeAll(core->endpoint.subscriptions);
        core->connected = true;
        if (core->told != Told::Up) {
            core->told = Told::Up;
            core->Log("connected as " + core->endpoint.clientId, false);
        }
        const bool sessionPresent = (flags & 1) != 0;
        core->Post([sessionPresent](MqttClient* c) { emit c->Connected(sessionPresent); });
    }

    static void OnMessage(mosquitto*, void* data, const mosquitto_message* m,
                          const mosquitto_property* properties) {
        auto* core = static_cast<Core*>(data);
        if (m->payloadlen > kMaxPacketBytes) {
            const QString topic = QString::fromUtf8(m->topic);
            const qint64 bytes = m->payloadlen;
            core->Post([topic, bytes](MqttClient* c) { emit c->PayloadRefused(topic, bytes); });
            return;
        }
        MqttMessage message;
        message.topic = QString::fromUtf8(m->topic);
        message.payload = QByteArray(static_cast<const char*>(m->payload), m->payloadlen);
        message.packetId = m->qos > 0 ? m->mid : 0;
        message.retained = m->retain;
        bool skipFirst = false;
        char *name = nullptr, *value = nullptr;
        for (const mosquitto_property* p = properties;
             (p = core->lib->mosquitto_property_read_string_pair(p, MQTT_PROP_USER_PROPERTY, &name,
                                                                 &value, skipFirst));
             skipFirst = true) {
            if (std::strcmp(name, kOwnerProperty) == 0) message.owner = QString::fromUtf8(value);
            std::free(name);
            std::free(value);
            name = value = nullptr;
        }
        core->Post(
            [message = std::move(message)](MqttClient* c) { emit c->MessageArrived(message); });
    }

    static void OnUnsubscribe(mosquitto*, void* data, int mid) {
        auto* core = static_cast<Core*>(data);
        // Disconnecting here, amid the packets being read, would lose the goodbye.
        if (core->unsubscribing.erase(mid) && core->unsubscribing.empty() && core->leavingSince)
            core->unsubscribed = true;
    }

    static void OnLog(mosquitto*, void* data, int, const char* line) {
        // Only TLS lines are kept: they tell why a handshake failed, which
        // the error code does not.
        if (!std::strstr(line, "SSL") && !std::strstr(line, "verif") && !std::strstr(line, "TLS"))
            return;
        auto* core = static_cast<Core*>(data);
        std::lock_guard lock(core->mutex);
        if (core->tlsLog.size() < 1024)
            core->tlsLog += std::string(core->tlsLog.empty() ? "" : "; ") + line;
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
    std::string error;
    c.lib = Mosquitto(&error);
    if (!c.lib) {
        c.Log("cannot load the MQTT library: " + error);
        return;
    }
    // A stored session: QoS 1 commands sent while the board was away wait
    // at the broker, and unacknowledged ones come again after a reconnect.
    c.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    c.mosq = c.wakeFd < 0 ? nullptr : c.lib->mosquitto_new(e.clientId.c_str(), false, core_.get());
    if (!c.mosq) {
        c.Log("cannot create the client");
        return;
    }
    c.lib->mosquitto_threaded_set(c.mosq, true);
    if (e.mqtt5) {
        c.lib->mosquitto_int_option(c.mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        c.lib->mosquitto_property_add_int32(&c.connectProperties, MQTT_PROP_MAXIMUM_PACKET_SIZE,
                                            kMaxPacketBytes);
        // MQTT 5 ends a session with its connection unless told otherwise.
        c.lib->mosquitto_property_add_int32(&c.connectProperties, MQTT_PROP_SESSION_EXPIRY_INTERVAL,
                                            kSessionExpirySeconds);
    }
    c.lib->mosquitto_connect_with_flags_callback_set(c.mosq, &Core::OnConnect);
    c.lib->mosquitto_message_v5_callback_set(c.mosq, &Core::OnMessage);
    c.lib->mosquitto_log_callback_set(c.mosq, &Core::OnLog);
    c.lib->mosquitto_unsubscribe_callback_set(c.mosq, &Core::OnUnsubscribe);
    if (!e.user.empty())
        c.lib->mosquitto_username_pw_set(c.mosq, e.user.c_str(),
                                         e.password.empty() ? nullptr : e.password.c_str());
    if (!e.willTopic.empty())
        c.lib->mosquitto_will_set(c.mosq, e.willTopic.c_str(), int(e.willPayload.size()),
                                  e.willPayload.data(), 1, true);
    c.thread = std::thread([core = core_] { core->Run(); });
}

void MqttClient::Stop(const std::string& farewellTopic, const QByteArray& farewell) {
    Core& c = *core_;
    {
        std::lock_guard lock(c.mutex);
        if (c.stopping) return;
        c.stopping = true;
        c.farewellTopic = farewellTopic;
        c.farewell = farewell.toStdString();
    }
    // The network thread says the goodbye, from its pause or its wait on the socket.
    c.wake.notify_all();
    c.Wake();
}

void MqttClient::RetryAfter(int pauseMs, const std::vector<std::string>& unsubscribeFirst) {
    Core& c = *core_;
    if (!c.mosq) return;
    {
        std::lock_guard lock(c.mutex);
        if (c.stopping) return;
        c.retryAfterMs = pauseMs;
        c.leave = unsubscribeFirst;
    }
}

bool MqttClient::IsConnected() const { return core_->connected; }

bool MqttClient::Publish(const std::string& topic, const QByteArray& payload, int qos, bool retain,
                         const std::string& owner) {
    Core& c = *core_;
    if (!c.mosq || !c.connected || c.Stopping()) return false;
    mosquitto_property* properties = nullptr;
    if (!owner.empty() && c.endpoint.mqtt5)
        c.lib->mosquitto_property_add_string_pair(&properties, MQTT_PROP_USER_PROPERTY,
                                                  kOwnerProperty, owner.c_str());
    const int rc = c.lib->mosquitto_publish_v5(c.mosq, nullptr, topic.c_str(), int(payload.size()),
                                               payload.constData(), qos, retain, properties);
    c.lib->mosquitto_property_free_all(&properties);
    c.Wake();
    return rc == MOSQ_ERR_SUCCESS;
}

bool MqttClient::Subscribe(const std::vector<std::string>& topics) {
    Core& c = *core_;
    if (!c.mosq || !c.connected || c.Stopping()) return false;
    c.SubscribeAll(topics);
    c.Wake();
    return true;
}

}  // namespace glint
