// SPDX-License-Identifier: MIT
#include "mqtt_fleet.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "command_hub.h"
#include "command_request.h"
#include "log_categories.h"
#include "log_line.h"
#include "program_command_line.h"
#include "protocol.h"
#include "status_json.h"

namespace glint {
namespace {

constexpr char kProgram[] = "Glint_board";
constexpr char kOnline[] = "online";
constexpr char kOffline[] = "offline";

// Texts of the error topic for what the requests do not cover.
constexpr char kRetained[] =
    "保持（retain）されたメッセージはコマンドとして実行しません。retain を付けずに送ってください。";
constexpr char kTooLarge[] = "メッセージが大きすぎます（最大 65536 バイト）。";

std::vector<std::string> CommandFilters(const MqttTopics& topics) {
    std::vector<std::string> filters;
    for (const CommandEntry* c : RemoteCommands().Entries()) {
        const std::string& name = c->name;
        filters.push_back(topics.Board() + "/" + name);
        filters.push_back(topics.GroupBase() + "/" + name);
    }
    return filters;
}

MqttEndpoint EndpointOf(const MqttSettings& s, const std::string& clientId, bool mqtt5,
                        const MqttTopics& topics) {
    MqttEndpoint e;
    e.host = s.Host;
    e.port = s.Port;
    e.user = s.User;
    e.password = s.Password;
    e.tls = s.Tls;
    e.caFile = s.CaFile;
    e.clientId = clientId;
    e.mqtt5 = mqtt5;
    e.willTopic = topics.Status();
    e.willPayload = kOffline;
    e.program = kProgram;
    // Commands are subscribed once the name is known to be this board's.
    return e;
}

// The panel as a picture in which each dot is a square with a gap around it.
QByteArray PanelPng(const PanelSnapshot& panel) {
    const QImage dots = PanelImage(panel);
    constexpr int s = kDiscoveryImageScale;
    QImage image(dots.width() * s, dots.height() * s, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(0xFF000000u | panel.background));
    for (int y = 0; y < dots.height(); ++y)
        for (int x = 0; x < dots.width(); ++x) {
            const QRgb colour = dots.pixel(x, y);
            for (int dy = 1; dy < s - 1; ++dy) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y * s + dy));
                std::fill(line + x * s + 1, line + x * s + s - 1, colour);
            }
        }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

MqttFleet::MqttFleet(const MqttSettings& settings, CommandHub& hub, Options options,
                     QObject* parent)
    : QObject(parent),
      settings_(settings),
      topics_(settings.Name, settings.Group),
      hub_(hub),
      options_(std::move(options)),
      client_(
          std::make_unique<MqttClient>(EndpointOf(settings, ClientId(), options_.mqtt5, topics_))) {
    connect(client_.get(), &MqttClient::Connected, this, &MqttFleet::OnConnected);
    connect(client_.get(), &MqttClient::Disconnected, this, [this] {
        if (claim_ != Claim::Taken) claim_ = Claim::None;
        held_.clear();
    });
    connect(client_.get(), &MqttClient::MessageArrived, this, &MqttFleet::OnMessage);
    connect(client_.get(), &MqttClient::PayloadRefused, this, [this](const QString& topic, qint64) {
        if (topics_.CommandOf(topic.toStdString()))
            Refuse(topic, "too-large", QString::fromUtf8(kTooLarge));
    });
    panelTimer_.setSingleShot(true);
    connect(&panelTimer_, &QTimer::timeout, this, [this] { PublishPanel(false); });
    claimTimer_.setSingleShot(true);
    connect(&claimTimer_, &QTimer::timeout, this, [this] {
        if (claim_ == Claim::Asking) Decide();
    });
    heldBackTimer_.setSingleShot(true);
    connect(&heldBackTimer_, &QTimer::timeout, this, &MqttFleet::TellHeldBack);
    clock_.start();
    // Nobody hears an "ok" over MQTT: the state topic tells what runs.
    source_ = hub_.OpenSource(QStringLiteral("MQTT"), [](const std::string&) {});
    connect(&hub_, &CommandHub::StateChanged, this, [this] { PublishState(false); });
    connect(&hub_, &CommandHub::PanelChanged, this, &MqttFleet::PanelChanged);
    connect(&hub_, &CommandHub::NotificationChanged, this, &MqttFleet::PublishNotification);
}

MqttFleet::~MqttFleet() {
    hub_.CloseSource(source_);
    // A board that never held its name leaves another's status alone.
    if (claim_ == Claim::Held)
        client_->Stop(topics_.Status(), kOffline);
    else
        client_->Stop();
}

std::string MqttFleet::ClientId() const {
    return "glint-" + settings_.Name + (options_.instance.empty() ? "" : "-" + options_.instance);
}

void MqttFleet::Start() { client_->Start(); }

bool MqttFleet::Connected() const { return client_->IsConnected(); }

void MqttFleet::OnConnected(bool sessionPresent) {
    // Without its stored session the broker resends nothing and counts
    // packet identities afresh.
    if (!sessionPresent) duplicates_.Forget();
    // The retained status of the name comes before the token, which this
    // connection publishes after subscribing: by the token, it is known.
    claim_ = Claim::Asking;
    seenStatus_.clear();
    seenOwner_.clear();
    claimToken_ = QUuid::createUuid().toByteArray(QUuid::Id128);
    client_->Subscribe({topics_.Status(), topics_.Claim()});
    client_->Publish(topics_.Claim(), claimToken_, 1, false);
    claimTimer_.start(kClaimWaitMs);
}

void MqttFleet::GiveWay() {
    claim_ = Claim::Taken;
    held_.clear();
    if (!toldTaken_)
        LogLine(kProgram, "MQTT: another board already uses the name " + settings_.Name + " (" +
                              seenOwner_.toStdString() + "); trying again in " +
                              std::to_string(options_.nameTakenRetryMs / 1000) + " s");
    toldTaken_ = true;
    // A stored session of this board's would gather the name's commands
    // while the other board serves them, and replay them all on its return.
    client_->RetryAfter(options_.nameTakenRetryMs, CommandFilters(topics_));
}

void MqttFleet::Decide() {
    claimTimer_.stop();
    const bool taken = seenStatus_ == kOnline && !seenOwner_.isEmpty() &&
                       seenOwner_ != QString::fromStdString(ClientId());
    if (taken) return GiveWay();
    if (toldTaken_) LogLine(kProgram, "MQTT: the name " + settings_.Name + " is free again");
    toldTaken_ = false;
    claim_ = Claim::Held;
    client_->Subscribe(CommandFilters(topics_));
    client_->Publish(topics_.Status(), kOnline, 1, true, ClientId());
    const std::vector<DiscoveryMessage> discovery =
        settings_.DiscoveryPrefix.empty()
            ? DiscoveryRemovals(topics_, kDefaultDiscoveryPrefix)
            : DiscoveryMessages(topics_, {settings_.DiscoveryPrefix, GlintVersion().toStdString(),
                                          options_.configurationUrl});
    for (const DiscoveryMessage& m : discovery) client_->Publish(m.topic, m.payload, 1, true);
    // A broker that restarted may have lost the retained ones.
    PublishState(true);
    PublishPanel(true);
    std::vector<MqttMessage> held = std::move(held_);
    held_.clear();
    for (const MqttMessage& m : held) Serve(m);
}

void MqttFleet::OnMessage(const MqttMessage& m) {
    const std::string topic = m.topic.toStdString();
    if (claim_ == Claim::Asking) {
        if (topic == topics_.Status()) {
            seenStatus_ = m.payload;
            seenOwner_ = m.owner;
            return;
        }
        if (topic == topics_.Claim() && m.payload == claimToken_) return Decide();
    }
    if (claim_ == Claim::Held && topic == topics_.Status() && m.payload == kOnline &&
        !m.owner.isEmpty() && m.owner != QString::fromStdString(ClientId())) {
        // Another board claimed the name at the same moment.
        seenOwner_ = m.owner;
        if (m.owner < QString::fromStdString(ClientId())) return GiveWay();
        client_->Publish(topics_.Status(), kOnline, 1, true, ClientId());
        return;
    }
    if (!topics_.CommandOf(topic)) return;
    if (claim_ == Claim::Asking) {
        // A stored session delivers what waited for the board at once.
        if (held_.size() < kMaxHeldCommands) held_.push_back(m);
        return;
    }
    if (claim_ == Claim::Held) Serve(m);
}

void MqttFleet::Serve(const MqttMessage& m) {
    const std::string name = m.topic.toStdString();
    const CommandEntry* command = topics_.CommandOf(name);
    if (!command) return;
    if (duplicates_.IsDuplicate(m.packetId, name,
                                std::string_view(m.payload.constData(), size_t(m.payload.size()))))
        return;
    // A retained command would come again on every reconnect of every board.
    if (m.retained) return Refuse(m.topic, "retained", QString::fromUtf8(kRetained));
    const std::string& which = command->name;
    // The web's JSON bodies, or the command's plain-text short form.
    const CommandRequest request = RequestFromBody(*command, m.payload);
    const BoardAnswer answer = hub_.Submit(source_, *command, request);
    if (answer.Ok()) return;
    if (answer.status == 429)
        return Refuse(m.topic, "queue-full", QString::fromUtf8(command_text::kQueueFull));
    Refuse(m.topic, which + "-" + std::to_string(answer.status),
           QString::fromStdString(answer.error));
}

void MqttFleet::Refuse(const QString& topic, const std::string& reason, const QString& text) {
    refusalTexts_[reason] = text;
    if (std::optional<RefusalThrottle::Line> line =
            throttle_.Refused(reason, topic.toStdString(), clock_.elapsed()))
        Tell(*line);
    if (const std::optional<int64_t> due = throttle_.NextDueMs(); due && !heldBackTimer_.isActive())
        heldBackTimer_.start(int(std::max<int64_t>(*due - clock_.elapsed(), 0)));
}

void MqttFleet::Tell(const RefusalThrottle::Line& line) {
    const QString text = refusalTexts_[line.reason];
    std::string log = "MQTT message on " + line.detail + " dropped: " + text.toStdString();
    if (line.refused > 1)
        log += " (" + std::to_string(line.refused) + " refused since the last line)";
    qCWarning(lcMqtt).noquote() << QString::fromStdString(log);
    QJsonObject error{{"topic", QString::fromStdString(line.detail)},
                      {"reason", text},
                      {"refused", qint64(line.refused)}};
    client_->Publish(topics_.Error(), QJsonDocument(error).toJson(QJsonDocument::Compact), 1,
                     false);
}

void MqttFleet::TellHeldBack() {
    for (const RefusalThrottle::Line& line : throttle_.Due(clock_.elapsed())) Tell(line);
    if (const std::optional<int64_t> due = throttle_.NextDueMs())
        heldBackTimer_.start(int(std::max<int64_t>(*due - clock_.elapsed(), 0)));
}

void MqttFleet::PanelChanged() {
    if (panelTimer_.isActive() || !Serving()) return;
    const qint64 since = sincePanel_.isValid() ? sincePanel_.elapsed() : kPanelIntervalMs;
    if (since >= kPanelIntervalMs)
        PublishPanel(false);
    else
        panelTimer_.start(int(kPanelIntervalMs - since));
}

void MqttFleet::PublishPanel(bool force) {
    if (!Serving()) return;
    const PanelSnapshot panel = hub_.Panel();
    const std::string words = EncodeSlide(panel.columns);
    const QByteArray text(words.data(), qsizetype(words.size()));
    if (!force && text == lastPanel_) return;
    if (!client_->Publish(topics_.Panel(), text, 0, true)) return;
    if (!settings_.DiscoveryPrefix.empty())
        client_->Publish(topics_.PanelImage(), PanelPng(panel), 0, true);
    lastPanel_ = text;
    sincePanel_.start();
}

void MqttFleet::PublishState(bool force) {
    if (!Serving()) return;
    const QByteArray json = QJsonDocument(hub_.State()).toJson(QJsonDocument::Compact);
    if (!force && json == lastState_) return;
    if (client_->Publish(topics_.State(), json, 1, true)) lastState_ = json;
}

void MqttFleet::PublishNotification(const QString& id, const QString& change) {
    if (!Serving()) return;
    // Not retained: an automation waits for the event, a newcomer reads the state.
    const QJsonObject event{{QStringLiteral("id"), id}, {QStringLiteral("event"), change}};
    client_->Publish(topics_.Notification(), QJsonDocument(event).toJson(QJsonDocument::Compact), 1,
                     false);
}

}  // namespace glint
