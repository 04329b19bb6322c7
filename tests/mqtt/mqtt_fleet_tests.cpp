// SPDX-License-Identifier: MIT
// The board in its fleet, in process: a board and its server, the fleet on a
// real Mosquitto broker on loopback, mosquitto_pub for the commands and a
// client of the test's own watching every topic (retained flags, owners and
// binary payloads as they are). The test steps the server's command worker.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUuid>
#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

#include "added_command.h"
#include "board_fixture.h"
#include "board_server.h"
#include "mqtt_broker.h"
#include "mqtt_client.h"
#include "mqtt_fleet.h"
#include "program_command_line.h"
#include "render_text.h"
#include "server_hub.h"
#include "split_display.h"
#include "status_json.h"
#include "stderr_capture.h"
#include "wait_for.h"

using namespace glint;
using glint::testing::MqttBroker;
using glint::testing::StderrCapture;
using glint::testing::WaitFor;

namespace {

constexpr int kWait = 20000;

QJsonObject JsonOf(const QByteArray& payload) { return QJsonDocument::fromJson(payload).object(); }

// Every message on the broker, as a client of the test's own sees it.
class Watcher {
public:
    explicit Watcher(const MqttBroker& broker) {
        MqttEndpoint e;
        e.host = "127.0.0.1";
        e.port = broker.Port();
        e.clientId = "watcher-" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
        e.subscriptions = {"#"};
        e.program = "mqtt_fleet_tests";
        client_ = std::make_unique<MqttClient>(e);
        QObject::connect(client_.get(), &MqttClient::MessageArrived,
                         [this](const MqttMessage& m) { seen.push_back(m); });
        QObject::connect(client_.get(), &MqttClient::Connected, [this](bool) { connected = true; });
        client_->Start();
    }
    bool Ready() {
        return WaitFor([&] { return connected; }, kWait);
    }
    std::vector<MqttMessage> On(const QString& topic) const {
        std::vector<MqttMessage> out;
        std::copy_if(seen.begin(), seen.end(), std::back_inserter(out),
                     [&](const MqttMessage& m) { return m.topic == topic; });
        return out;
    }
    std::optional<MqttMessage> Last(const QString& topic) const {
        const auto on = On(topic);
        return on.empty() ? std::nullopt : std::optional(on.back());
    }
    std::vector<MqttMessage> seen;
    bool connected = false;

private:
    std::unique_ptr<MqttClient> client_;
};

// A board in server mode with its server and its place in the fleet.
struct FleetBoard {
    FleetBoard(glint::testing::BoardFixture& f, MqttSettings settings, MqttFleet::Options options)
        : board(f.host, f.clock, f.store), server(board), hub(server) {
        board.CreateFonts(f.factory);
        board.flags.mode = RunMode::Server;
        board.flags.serverScroll = ServerScroll::Running;
        fleet = std::make_unique<MqttFleet>(settings, hub.hub, options);
        QObject::connect(&server, &BoardServer::WorkQueued, [this] { ++queued; });
        fleet->Start();
    }
    // Steps the command worker until done() holds.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = kWait) {
        return WaitFor(
            [&] {
                while (server.Step()) {
                }
                return done();
            },
            timeoutMs);
    }
    QString Text() const { return QString::fromStdString(server.Status().text); }

    Board board;
    BoardServer server;
    glint::testing::ServerHub hub;
    std::unique_ptr<MqttFleet> fleet;
    int queued = 0;
};

class MqttFleetTest : public ::testing::Test, public glint::testing::BoardFixture {
protected:
    void SetUp() override {
        UseRealFonts();
        ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
        watcher = std::make_unique<Watcher>(broker);
        ASSERT_TRUE(watcher->Ready());
    }

    MqttSettings Settings(const std::string& name) const {
        MqttSettings s;
        s.Host = "127.0.0.1";
        s.Port = broker.Port();
        s.Name = name;
        return s;
    }
    FleetBoard& Join(const MqttSettings& settings, MqttFleet::Options options = {}) {
        auto& b = *boards.emplace_back(std::make_unique<FleetBoard>(*this, settings, options));
        const QString status = QString::fromStdString(b.fleet->Topics().Status());
        // MQTT 3.1.1 carries no owner.
        const QString owner =
            options.mqtt5 ? QString::fromStdString(b.fleet->ClientId()) : QString();
        EXPECT_TRUE(WaitFor(
            [&] {
                const auto last = watcher->Last(status);
                return last && last->payload == "online" && last->owner == owner;
            },
            kWait))
            << settings.Name;
        return b;
    }
    // Every refusal told on topic, in the order told.
    std::vector<QJsonObject> Errors(const QString& topic) const {
        std::vector<QJsonObject> out;
        for (const MqttMessage& m : watcher->On(topic)) out.push_back(JsonOf(m.payload));
        return out;
    }
    static qint64 RefusedIn(const std::vector<QJsonObject>& errors, const QString& fragment) {
        qint64 n = 0;
        for (const QJsonObject& e : errors)
            if (e["reason"].toString().contains(fragment)) n += e["refused"].toInteger();
        return n;
    }

    MqttBroker broker;
    std::unique_ptr<Watcher> watcher;  // once the broker has its port
    std::vector<std::unique_ptr<FleetBoard>> boards;
};

}  // namespace

// A retained command would show again on every reconnect of every board,
// and clearing it would show an empty comment: neither is a command.
TEST_F(MqttFleetTest, RetainedCommandsAreNeverRunAndTheErrorTopicSaysSo) {
    ASSERT_TRUE(broker.Publish("glint/lobby/comment", "stale", {"-r"}));
    FleetBoard& b = Join(Settings("lobby"));
    ASSERT_TRUE(broker.Publish("glint/lobby/comment", "again", {"-r"}));
    ASSERT_TRUE(broker.Publish("glint/lobby/comment", "", {"-r"}));  // clears the retained one
    ASSERT_TRUE(broker.Publish("glint/lobby/comment", "fresh"));
    ASSERT_TRUE(b.RunUntil([&] { return b.Text() == "fresh"; }));
    EXPECT_EQ(b.queued, 1);
    // All three told, the second and third perhaps in one line a second later.
    EXPECT_TRUE(
        WaitFor([&] { return RefusedIn(Errors("glint/lobby/error"), "retain") == 3; }, kWait))
        << watcher->On("glint/lobby/error").size();
    EXPECT_EQ(Errors("glint/lobby/error")[0]["topic"].toString(), "glint/lobby/comment");
    EXPECT_EQ(b.queued, 1);
}

// On MQTT 3.1.1 the broker sends what MQTT 5 would have kept back: the
// board refuses it unread, on the error topic.
TEST_F(MqttFleetTest, APayloadOver64KiBIsRefusedUnread) {
    MqttFleet::Options v311;
    v311.mqtt5 = false;
    FleetBoard& b = Join(Settings("old"), v311);
    ASSERT_TRUE(broker.Publish("glint/old/comment", QByteArray(100 * 1000, 'x')));
    ASSERT_TRUE(
        WaitFor([&] { return RefusedIn(Errors("glint/old/error"), "大きすぎ") == 1; }, kWait));
    ASSERT_TRUE(broker.Publish("glint/old/comment", "small"));
    ASSERT_TRUE(b.RunUntil([&] { return b.Text() == "small"; }));
    EXPECT_EQ(b.queued, 1);
}

// 2,000 bad slides on the group topic: a line a second on the error topic
// and in the log, which together count all of them.
TEST_F(MqttFleetTest, AFloodOfRefusalsIsToldOnceASecondWithItsCount) {
    FleetBoard& b = Join(Settings("flooded"));
    StderrCapture err;
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(broker.PublishLines("glint/group/all/slide", QList<QByteArray>(2000, "zz")));
    EXPECT_TRUE(
        WaitFor([&] { return RefusedIn(Errors("glint/flooded/error"), "") == 2000; }, kWait))
        << RefusedIn(Errors("glint/flooded/error"), "");
    const qint64 seconds = took.elapsed() / 1000 + 1;
    const auto errors = Errors("glint/flooded/error");
    EXPECT_LE(qint64(errors.size()), seconds + 1) << errors.size() << " in " << seconds << " s";
    EXPECT_EQ(errors[0]["refused"].toInteger(), 1);  // the first at once
    EXPECT_EQ(errors[0]["topic"].toString(), "glint/group/all/slide");
    const QString log = err.Text();
    err.Restore();
    EXPECT_EQ(log.count("dropped"), qsizetype(errors.size())) << log.toStdString();
    EXPECT_TRUE(log.contains("refused since the last line")) << log.toStdString();
    EXPECT_EQ(b.queued, 0);
}

// Names are topic levels as typed: 出口 and 入口 are two boards, each with
// an ASCII id of its own for Home Assistant.
TEST_F(MqttFleetTest, JapaneseNamesAreTheirOwnTopicsAndDevices) {
    FleetBoard& exit = Join(Settings("出口"));
    FleetBoard& entrance = Join(Settings("入口"));
    ASSERT_TRUE(broker.Publish("glint/出口/comment", "出口です"));
    ASSERT_TRUE(broker.Publish("glint/入口/comment", "入口です"));
    EXPECT_TRUE(exit.RunUntil([&] { return exit.Text() == "出口です"; }));
    EXPECT_TRUE(entrance.RunUntil([&] { return entrance.Text() == "入口です"; }));
    const QString exitConfig =
        QString::fromStdString("homeassistant/text/" + AsciiIdOf("出口") + "/comment/config");
    const QString entranceConfig =
        QString::fromStdString("homeassistant/text/" + AsciiIdOf("入口") + "/comment/config");
    ASSERT_NE(exitConfig, entranceConfig);
    ASSERT_TRUE(
        WaitFor([&] { return watcher->Last(exitConfig) && watcher->Last(entranceConfig); }, kWait));
    EXPECT_EQ(JsonOf(watcher->Last(exitConfig)->payload)["device"].toObject()["name"].toString(),
              "出口");
    EXPECT_EQ(JsonOf(watcher->Last(exitConfig)->payload)["command_topic"].toString(),
              "glint/出口/comment");
}

// Home Assistant's discovery as its documentation has it, under the prefix
// of the settings: one device named as typed, command entities at QoS 1, an
// enum sensor, an error sensor and the panel as a picture.
TEST_F(MqttFleetTest, HomeAssistantFindsTheDeviceWithItsPanelAndErrors) {
    MqttSettings settings = Settings("髙島屋");
    settings.DiscoveryPrefix = "ha/test";
    MqttFleet::Options options;
    options.configurationUrl = "http://192.0.2.7:8080/";
    FleetBoard& b = Join(settings, options);
    const std::string id = AsciiIdOf("髙島屋");
    auto config = [&](const char* component, const char* object) -> std::optional<QJsonObject> {
        const auto m = watcher->Last(QString::fromStdString("ha/test/" + std::string(component) +
                                                            "/" + id + "/" + object + "/config"));
        return m ? std::optional(JsonOf(m->payload)) : std::nullopt;
    };
    const struct {
        const char* component;
        const char* object;
        bool command;
    } entities[] = {{"text", "comment", true},      {"switch", "clock", true},
                    {"sensor", "showing", false},   {"sensor", "error", false},
                    {"image", "panel", false},      {"select", "mode", true},
                    {"button", "next", true},       {"button", "pause", true},
                    {"button", "resume", true},     {"button", "dismiss", true},
                    {"switch", "display", true},    {"number", "brightness", true},
                    {"notify", "notify", true},     {"select", "play_comment", true},
                    {"select", "play_split", true}, {"select", "play_animation", true}};
    // Published one after another: none can be checked before all have come.
    ASSERT_TRUE(WaitFor(
        [&] {
            return std::all_of(std::begin(entities), std::end(entities), [&](const auto& e) {
                return config(e.component, e.object).has_value();
            });
        },
        kWait));
    for (const auto& e : entities) {
        const std::optional<QJsonObject> c = config(e.component, e.object);
        ASSERT_TRUE(c) << e.object;
        EXPECT_FALSE(c->contains("object_id")) << e.object;
        EXPECT_EQ((*c)["default_entity_id"].toString(),
                  QString("%1.glint_%2_%3").arg(e.component, QString::fromStdString(id), e.object));
        EXPECT_EQ((*c)["unique_id"].toString(),
                  QString("glint_%1_%2").arg(QString::fromStdString(id), e.object));
        if (e.command) {
            EXPECT_EQ((*c)["qos"].toInt(), 1) << e.object;
        }
        const QJsonObject device = (*c)["device"].toObject();
        EXPECT_EQ(device["name"].toString(), "髙島屋");
        EXPECT_EQ(device["sw_version"].toString(), GlintVersion());
        EXPECT_EQ(device["configuration_url"].toString(), "http://192.0.2.7:8080/");
        EXPECT_EQ((*c)["origin"].toObject()["name"].toString(), "Glint_board");
        EXPECT_EQ((*c)["availability_topic"].toString(), "glint/髙島屋/status");
    }
    const QJsonObject showing = *config("sensor", "showing");
    EXPECT_EQ(showing["device_class"].toString(), "enum");
    EXPECT_EQ(showing["options"].toArray(),
              (QJsonArray{"nothing", "comment", "split", "split-fixed", "animation", "clock",
                          "banner", "slide", "notification", "off"}));
    // The controls send what their commands take.
    EXPECT_EQ((*config("select", "mode"))["command_topic"].toString(), "glint/髙島屋/mode");
    EXPECT_EQ((*config("select", "mode"))["options"].toArray(),
              (QJsonArray{"normal", "schedule", "server"}));
    // The item to play next of each kind, as play's short form.
    const QJsonObject playSplit = *config("select", "play_split");
    EXPECT_EQ(playSplit["command_topic"].toString(), "glint/髙島屋/play");
    EXPECT_EQ(playSplit["command_template"].toString(), "split {{ value }}");
    EXPECT_EQ(playSplit["options"].toArray().size(), 10);
    EXPECT_EQ(playSplit["options"].toArray().last().toString(), "10");
    EXPECT_EQ((*config("button", "dismiss"))["command_topic"].toString(), "glint/髙島屋/dismiss");
    EXPECT_EQ((*config("switch", "display"))["payload_off"].toString(), "off");
    EXPECT_EQ((*config("number", "brightness"))["max"].toInt(), 255);
    EXPECT_EQ((*config("number", "brightness"))["state_topic"].toString(), "glint/髙島屋/state");
    EXPECT_EQ((*config("notify", "notify"))["command_topic"].toString(), "glint/髙島屋/notify");
    EXPECT_EQ((*config("sensor", "error"))["state_topic"].toString(), "glint/髙島屋/error");
    EXPECT_EQ((*config("image", "panel"))["image_topic"].toString(), "glint/髙島屋/image");
    EXPECT_TRUE(std::none_of(watcher->seen.begin(), watcher->seen.end(), [](const MqttMessage& m) {
        return m.topic.startsWith("homeassistant/");
    }));

    // A slide with the top-left dot lit: the picture shows that dot lit, in
    // a square with a gap, and the one beside it unlit.
    ScreenWords slide{};
    slide[0] = 0x80000000u;
    ASSERT_TRUE(
        broker.Publish("glint/髙島屋/slide", QByteArray::fromStdString(EncodeSlide(slide))));
    ASSERT_TRUE(b.RunUntil([&] { return b.server.Panel().columns == slide; }));
    b.server.NotePanelChanged();  // as the window does on each repaint
    const PanelSnapshot panel = b.server.Panel();
    QImage picture;
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto m = watcher->Last("glint/髙島屋/image");
            return m && picture.loadFromData(m->payload, "PNG") &&
                   (picture.pixel(kDiscoveryImageScale / 2, kDiscoveryImageScale / 2) & 0xFFFFFF) ==
                       panel.litUpper;
        },
        kWait));
    EXPECT_EQ(picture.size(), QSize(48 * kDiscoveryImageScale, 32 * kDiscoveryImageScale));
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, panel.background);
    EXPECT_EQ(picture.pixel(kDiscoveryImageScale * 3 / 2, kDiscoveryImageScale / 2) & 0xFFFFFF,
              panel.unlit);

    // A refusal reaches the error sensor's topic in the form its template reads.
    ASSERT_TRUE(broker.Publish("glint/髙島屋/clock", "maybe"));
    EXPECT_TRUE(WaitFor([&] { return !Errors("glint/髙島屋/error").empty(); }, kWait));
    EXPECT_FALSE(Errors("glint/髙島屋/error")[0]["reason"].toString().isEmpty());
}

// The second board of a name sees the first's status and leaves the name to
// it, without taking its connection; once the first has gone it takes over.
TEST_F(MqttFleetTest, TwoBoardsOfOneNameDoNotPushEachOtherOff) {
    StderrCapture err;
    MqttFleet::Options first, second;
    first.instance = "a";
    second.instance = "b";
    second.nameTakenRetryMs = 1500;
    FleetBoard& a = Join(Settings("twin"), first);
    auto b = std::make_unique<FleetBoard>(*this, Settings("twin"), second);
    ASSERT_TRUE(WaitFor(
        [&] { return err.Text().contains("another board already uses the name twin"); }, kWait))
        << err.Text().toStdString();
    // It asks again and again, and is refused each time, quietly.
    ASSERT_TRUE(WaitFor([&] { return broker.Output().count("as glint-twin-b") >= 3; }, kWait));
    ASSERT_TRUE(broker.Publish("glint/twin/comment", "one board"));
    EXPECT_TRUE(a.RunUntil([&] { return a.Text() == "one board"; }));
    EXPECT_EQ(b->queued, 0);
    QString log = err.Text();
    EXPECT_EQ(log.count("another board already uses"), 1) << log.toStdString();
    EXPECT_EQ(log.count("connected as glint-twin-a"), 1) << log.toStdString();
    EXPECT_EQ(log.count("connection lost"), 0) << log.toStdString();
    // What the second one published: its questions, nothing else.
    const QStringList lines = broker.Output().split('\n');
    for (const QString& line : lines)
        if (line.contains("Received PUBLISH from glint-twin-b")) {
            EXPECT_TRUE(line.contains("'glint/twin/claim'")) << line.toStdString();
        }
    for (const MqttMessage& m : watcher->On("glint/twin/status"))
        EXPECT_NE(m.owner, "glint-twin-b");

    boards.clear();  // the first goes: "offline"
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto last = watcher->Last("glint/twin/status");
            return last && last->payload == "online" && last->owner == "glint-twin-b";
        },
        kWait));
    EXPECT_TRUE(err.Text().contains("the name twin is free again"));
    ASSERT_TRUE(broker.Publish("glint/twin/comment", "taken over"));
    EXPECT_TRUE(b->RunUntil([&] { return b->Text() == "taken over"; }));
}

// 髙, 﨑 and ⅰ (IBM extension rows) over MQTT reach the panel as the
// NEC-selected codes, drawn as the same codes sent directly.
TEST_F(MqttFleetTest, IbmExtensionKanjiAreDrawn) {
    FleetBoard& b = Join(Settings("kanji"));
    ASSERT_TRUE(broker.Publish("glint/kanji/split", R"({"headline": "髙﨑ⅰ", "lower": "ⅰ"})"));
    ASSERT_TRUE(b.RunUntil([&] { return b.server.Status().showing == ShowingKind::Split; }));
    Board reference(host, clock, store);
    reference.CreateFonts(factory);
    LoadSplitTexts(reference, "\xEE\xE0\xED\x95\xEE\xEF", "\xEE\xEF");
    EXPECT_EQ(b.board.display.HeadlineRow, reference.display.HeadlineRow);
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_TRUE(std::any_of(reference.display.HeadlineRow.begin() + 16 * cell,
                                reference.display.HeadlineRow.begin() + 16 * cell + 16,
                                [](uint16_t w) { return w != 0; }))
            << "character " << cell;
}

// Two boards that claimed one name at the same moment each see the other's
// "online": the one whose client id sorts first keeps the name and says so
// again; the other gives way as if it had come second.
TEST_F(MqttFleetTest, BoardsThatClaimedANameTogetherLeaveItToOne) {
    StderrCapture err;
    MqttFleet::Options options;
    options.instance = "m";
    FleetBoard& b = Join(Settings("pair"), options);
    auto claim = [&](const char* owner) {
        return broker.Publish(
            "glint/pair/status", "online",
            {"-r", "-V", "5", "-D", "publish", "user-property", MqttClient::kOwnerProperty, owner});
    };
    ASSERT_TRUE(claim("glint-pair-z"));  // sorts after this board: it keeps the name
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto on = watcher->On("glint/pair/status");
            return on.size() >= 3 && on.back().owner == "glint-pair-m";
        },
        kWait));
    EXPECT_TRUE(b.fleet->Serving());
    ASSERT_TRUE(claim("glint-pair-a"));  // sorts first: this board gives way
    EXPECT_TRUE(WaitFor([&] { return !b.fleet->Serving(); }, kWait));
    EXPECT_TRUE(WaitFor(
        [&] { return err.Text().contains("another board already uses the name pair"); }, kWait));
    ASSERT_TRUE(broker.Publish("glint/pair/comment", "not here"));
    EXPECT_FALSE(b.RunUntil([&] { return b.queued > 0; }, 1000));
    EXPECT_EQ(watcher->Last("glint/pair/status")->owner, "glint-pair-a");
}

// A board that gives way leaves its stored session without the name's
// commands: the other board served them, and they must not all come back
// when the name falls to this one later.
TEST_F(MqttFleetTest, ABoardThatGaveWayDoesNotReplayWhatTheOtherServed) {
    StderrCapture err;
    MqttFleet::Options a, b;
    a.instance = "a";
    b.instance = "b";
    b.nameTakenRetryMs = 4000;
    Join(Settings("relay"), b);  // b holds the name once, so its session keeps the commands' topics
    boards.clear();
    FleetBoard& first = Join(Settings("relay"), a);
    auto second = std::make_unique<FleetBoard>(*this, Settings("relay"), b);
    ASSERT_TRUE(WaitFor(
        [&] { return err.Text().contains("another board already uses the name relay"); }, kWait));
    // Away until its next try: the first one's goodbye, then this one's.
    ASSERT_TRUE(WaitFor(
        [&] { return broker.Output().count("Client glint-relay-b disconnected") >= 2; }, kWait));
    ASSERT_TRUE(broker.Publish("glint/relay/comment", "for the first"));
    ASSERT_TRUE(first.RunUntil([&] { return first.Text() == "for the first"; }));

    boards.clear();  // the name is free: the second takes it on its next try
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto last = watcher->Last("glint/relay/status");
            return last && last->payload == "online" && last->owner == "glint-relay-b";
        },
        kWait));
    ASSERT_TRUE(broker.Publish("glint/relay/comment", "for the second"));
    ASSERT_TRUE(second->RunUntil([&] { return second->Text() == "for the second"; }));
    EXPECT_EQ(second->queued, 1);
}

// The broker keeps the board's session while it is away (MQTT 5 would end it
// with the connection unless told otherwise): a command sent meanwhile runs
// when the board is back, once.
TEST_F(MqttFleetTest, ACommandSentWhileTheBoardWasAwayRunsOnItsReturn) {
    MqttFleet::Options options;
    options.instance = "same";
    Join(Settings("away"), options);
    boards.clear();
    ASSERT_TRUE(
        WaitFor([&] { return watcher->Last("glint/away/status")->payload == "offline"; }, kWait));
    ASSERT_TRUE(broker.Publish("glint/away/comment", "while away"));
    FleetBoard& back = Join(Settings("away"), options);
    EXPECT_TRUE(back.RunUntil([&] { return back.Text() == "while away"; }));
    EXPECT_EQ(back.queued, 1);
}

// A command added to the catalogue is a topic with no other change, and every
// topic takes the web's JSON bodies as well as its plain-text short form.
TEST_F(MqttFleetTest, EveryCatalogueCommandIsATopicTakingTheWebsJson) {
    glint::testing::AddedCommand notice("notice", "_notice_");
    ASSERT_TRUE(notice.Added());
    FleetBoard& b = Join(Settings("cat"));
    ASSERT_TRUE(broker.Publish("glint/cat/notice", R"({"text": "json"})"));
    ASSERT_TRUE(broker.Publish("glint/group/all/notice", "plain"));
    ASSERT_TRUE(b.RunUntil([&] { return notice.performed.size() == 2; }));
    EXPECT_EQ(notice.performed, (std::vector<std::string>{"json", "plain"}));

    ASSERT_TRUE(broker.Publish("glint/cat/comment", R"({"text": "from json"})"));
    ASSERT_TRUE(b.RunUntil([&] { return b.Text() == "from json"; }));
    ASSERT_TRUE(broker.Publish("glint/cat/clock", R"({"on": "yes"})"));
    EXPECT_TRUE(WaitFor(
        [&] { return RefusedIn(Errors("glint/cat/error"), "\"on\" (boolean)") == 1; }, kWait));
}
