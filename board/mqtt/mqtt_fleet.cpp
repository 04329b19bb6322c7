// SPDX-License-Identifier: MIT
#include "mqtt_fleet.h"
#include "log_categories.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "board_server.h"
#include "command_request.h"
#include "log_line.h"
#include "mqtt_discovery.h"
#include "protocol.h"
#include "qt_text.h"
#include "status_json.h"

namespace glint {
namespace {

constexpr char kProgram[] = "Glint_board";
constexpr char kOnline[] = "online";
constexpr char kOffline[] = "offline";

// Texts of the error topic for what the requests do not cover.
constexpr char kNotServerMode[] = "サーバーモードではないため、コマンドを実行できません。";
constexpr char kTooManyWaiting[] = "待っているコマンドが多すぎます。";
constexpr char kBadClock[] = "clock は on か off です。";

MqttEndpoint EndpointOf(const MqttSettings& s, const MqttTopics& topics) {
    MqttEndpoint e;
    // The store gives cp932; the broker and the file system take UTF-8.
    auto utf8 = [](const std::string& cp932) { return QStringFromCp932(cp932).toStdString(); };
    e.host = utf8(s.Host);
    e.port = s.Port;
    e.user = utf8(s.User);
    e.password = utf8(s.Password);
    e.tls = s.Tls != 0;
    e.caFile = utf8(s.CaFile);
    e.clientId = "glint-" + s.Name;
    e.willTopic = topics.Status();
    e.willPayload = kOffline;
    e.program = kProgram;
    for (MqttCommand c : {MqttCommand::Comment, MqttCommand::Split, MqttCommand::Slide,
                          MqttCommand::Clock}) {
        const std::string name(MqttCommandName(c));
        e.subscriptions.push_back(topics.Board() + "/" + name);
        e.subscriptions.push_back(topics.GroupBase() + "/" + name);
    }
    return e;
}

CommandRequest RequestOf(MqttCommand command, const QByteArray& payload) {
    switch (command) {
        case MqttCommand::Comment:
            return CommentRequest(QString::fromUtf8(payload));
        case MqttCommand::Split:
            return SplitFromJson(payload);
        case MqttCommand::Slide:
            return SlideFromBody(payload);
        case MqttCommand::Clock: {
            const QByteArray word = payload.trimmed().toLower();
            if (word == "on" || word == "off") return ClockRequest(word == "on");
            CommandRequest refused;
            refused.fault = RequestFault::Unprocessable;
            refused.reason = QString::fromUtf8(kBadClock);
            return refused;
        }
    }
    return {};
}

}  // namespace

MqttFleet::MqttFleet(const MqttSettings& settings, BoardView view, QObject* parent)
    : QObject(parent),
      settings_(settings),
      topics_(settings.Name, settings.Group),
      view_(std::move(view)),
      client_(std::make_unique<MqttClient>(EndpointOf(settings, topics_))) {
    connect(client_.get(), &MqttClient::Connected, this, &MqttFleet::OnConnected);
    connect(client_.get(), &MqttClient::MessageArrived, this, &MqttFleet::OnMessage);
    panelTimer_.setSingleShot(true);
    connect(&panelTimer_, &QTimer::timeout, this, [this] { PublishPanel(false); });
}

MqttFleet::~MqttFleet() {
    if (server_ && source_) server_->CloseSource(source_);
    client_->Stop(topics_.Status(), kOffline);
}

void MqttFleet::Start() { client_->Start(); }

bool MqttFleet::Connected() const { return client_->IsConnected(); }

void MqttFleet::AttachServer(BoardServer* server) {
    if (server_ && source_) server_->CloseSource(source_);
    server_ = server;
    source_ = 0;
    // Nobody hears an "ok" over MQTT: the state topic tells what runs.
    if (server_) source_ = server_->OpenSource(QStringLiteral("MQTT"), [](const std::string&) {});
    StatusChanged();
}

void MqttFleet::OnConnected(bool sessionPresent) {
    // Without its stored session the broker resends nothing and counts
    // packet identities afresh.
    if (!sessionPresent) duplicates_.Forget();
    client_->Publish(topics_.Status(), kOnline, 1, true);
    for (const DiscoveryMessage& m :
         settings_.Discovery ? DiscoveryMessages(topics_) : DiscoveryRemovals(topics_))
        client_->Publish(m.topic, m.payload, 1, true);
    // A broker that restarted may have lost the retained ones.
    PublishState(true);
    PublishPanel(true);
}

void MqttFleet::Refuse(const QString& topic, const QString& reason) {
    qCWarning(lcMqtt).noquote() << "MQTT message on " + topic + " dropped: " + reason;
    const QJsonObject error{{"topic", topic}, {"reason", reason}};
    client_->Publish(topics_.Error(), QJsonDocument(error).toJson(QJsonDocument::Compact), 1, false);
}

void MqttFleet::OnMessage(const QString& topic, const QByteArray& payload, int packetId) {
    const std::string name = topic.toStdString();
    const std::optional<MqttCommand> command = topics_.CommandOf(name);
    if (!command) return;
    if (duplicates_.IsDuplicate(packetId, name, std::string_view(payload.constData(), size_t(payload.size()))))
        return;
    if (!server_ || !source_) return Refuse(topic, QString::fromUtf8(kNotServerMode));
    const CommandRequest request = RequestOf(*command, payload);
    if (!request.Ok()) return Refuse(topic, request.reason);
    if (!server_->Submit(source_, request.wireText)) Refuse(topic, QString::fromUtf8(kTooManyWaiting));
}

void MqttFleet::PanelChanged() {
    if (panelTimer_.isActive() || !client_->IsConnected()) return;
    const qint64 since = sincePanel_.isValid() ? sincePanel_.elapsed() : kPanelIntervalMs;
    if (since >= kPanelIntervalMs)
        PublishPanel(false);
    else
        panelTimer_.start(int(kPanelIntervalMs - since));
}

void MqttFleet::PublishPanel(bool force) {
    if (!view_.panel) return;
    const std::string words = EncodeSlide(view_.panel().columns);
    const QByteArray text(words.data(), qsizetype(words.size()));
    if (!force && text == lastPanel_) return;
    if (!client_->Publish(topics_.Panel(), text, 0, true)) return;
    lastPanel_ = text;
    sincePanel_.start();
}

void MqttFleet::StatusChanged() { PublishState(false); }

void MqttFleet::PublishState(bool force) {
    if (!view_.status) return;
    const QByteArray json = QJsonDocument(StatusJson(view_.status())).toJson(QJsonDocument::Compact);
    if (!force && json == lastState_) return;
    if (client_->Publish(topics_.State(), json, 1, true)) lastState_ = json;
}

}  // namespace glint
