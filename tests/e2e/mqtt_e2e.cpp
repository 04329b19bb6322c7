// SPDX-License-Identifier: MIT
// Real boards in an MQTT fleet through a real Mosquitto broker on loopback:
// three boards, each on an X display of its own so that each panel is read
// back dot for dot, driven by mosquitto_pub and watched by mosquitto_sub;
// then one board through the broker's faults (late, killed and restarted, a
// refused password), scrolling all the while, and with a login and over TLS.
#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTime>
#include <QtTest/QTest>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <ostream>

#include "e2e_support.h"
#include "led_receivers.h"
#include "mqtt_broker.h"
#include "mqtt_settings.h"
#include "protocol.h"
#include "wait_for.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;
using glint::testing::MqttBroker;
using glint::testing::MqttSubscriber;
using glint::testing::WaitFor;

namespace {

constexpr int kWait = 20000;

// A slide with every row and column told apart.
ScreenWords TestSlide() {
    ScreenWords screen{};
    for (size_t c = 0; c < screen.size(); ++c)
        screen[c] = (1u << (31 - c % 32)) | (c == 0 ? 0xFFFFFFFFu : 0) | 1u;
    return screen;
}

QByteArray SlidePayload(const ScreenWords& screen) {
    return QByteArray::fromStdString(EncodeSlide(screen));
}

QJsonObject JsonOf(const std::optional<QByteArray>& payload) {
    return payload ? QJsonDocument::fromJson(*payload).object() : QJsonObject();
}

// One board of the fleet on an X display of its own.
struct FleetBoard {
    FleetBoard(const QString& name, const QString& display)
        : name(name), board(ws, display), display(display) {}
    QString name;
    Workspace ws;
    BoardProcess board;
    QString display;
    int port = FreePort();

    QString Topic(const char* leaf) const { return "glint/" + name + "/" + leaf; }

    // Server mode with the lit colours, in the fleet as `name` through broker.
    ::testing::AssertionResult Start(const MqttBroker& broker,
                                     const std::map<QString, QString>& mqtt = {}) {
        QSettings s(ws.ConfigHome() + "/Kestrel/Glint_board.conf", QSettings::IniFormat);
        s.beginGroup("Mqtt");
        s.setValue("Name", name);
        for (const auto& [key, value] : mqtt) s.setValue(key, value);
        s.endGroup();
        s.sync();
        board.CaptureStandardError();
        return StartServerModeBoard(ws, board, port, {{"commentspeed", "10"}},
                                    {"--mqtt", QString("127.0.0.1:%1").arg(broker.Port())});
    }

    // Another run mode (settings over LitColourSettings), in the fleet; extra
    // arguments after --mqtt.
    bool StartIn(const MqttBroker& broker, const std::map<QString, QString>& data,
                 const QStringList& extra = {}) {
        std::map<QString, QString> settings = LitColourSettings();
        settings.insert({{"Start", "0"},
                         {"Clock", "0"},
                         {"Jikoku", "0"},
                         {"PortNumber", QString::number(port)}});
        for (const auto& [key, value] : data) settings[key] = value;
        ws.WriteSettings(settings);
        QSettings s(ws.ConfigHome() + "/Kestrel/Glint_board.conf", QSettings::IniFormat);
        s.setValue("Mqtt/Name", name);
        s.sync();
        board.CaptureStandardError();
        return board.Start(QStringList{"--mqtt", QString("127.0.0.1:%1").arg(broker.Port())} +
                           extra);
    }

    bool Shows(const PanelDots& dots, int timeoutMs = kWait, PanelDots* seen = nullptr) const {
        return WaitForDots([&](const PanelDots& d) { return d == dots; }, kLitColour,
                           kBackgroundColour, timeoutMs, seen, display);
    }
};

class MqttFleetE2e : public ::testing::Test {
protected:
    void SetUp() override {
        if (E2eDisplay().isEmpty()) GTEST_SKIP() << "needs the Xvfb display of scripts/test";
        ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    }

    // A board on a private X server.
    FleetBoard& AddBoard(const QString& name) {
        auto& x = screens.emplace_back(std::make_unique<OwnXServer>(QStringLiteral("1280x1024")));
        EXPECT_FALSE(x->Display().isEmpty());
        return *boards.emplace_back(std::make_unique<FleetBoard>(name, x->Display()));
    }

    MqttBroker broker;
    std::vector<std::unique_ptr<OwnXServer>> screens;  // outlive their boards
    std::vector<std::unique_ptr<FleetBoard>> boards;
};

TEST_F(MqttFleetE2e, GroupSlideOnAllNamedCommentOnOneAndWhatTheyReport) {
    MqttSubscriber sub(broker, "#");
    ASSERT_TRUE(sub.Start());
    QElapsedTimer watching;
    watching.start();
    for (const char* name : {"front", "back", "side"}) ASSERT_TRUE(AddBoard(name).Start(broker));
    FleetBoard &front = *boards[0], &back = *boards[1], &side = *boards[2];
    for (const auto& b : boards)
        ASSERT_EQ(sub.WaitFor(b->Topic("status"), kWait), QByteArray("online"))
            << b->name.toStdString();

    // Home Assistant finds one device per board with its three entities.
    const QJsonObject text = JsonOf(sub.WaitFor("homeassistant/text/front/comment/config", kWait));
    EXPECT_EQ(text["command_topic"].toString(), "glint/front/comment");
    EXPECT_EQ(text["availability_topic"].toString(), "glint/front/status");
    EXPECT_EQ(text["device"].toObject()["name"].toString(), "front");
    const QJsonObject clock = JsonOf(sub.WaitFor("homeassistant/switch/front/clock/config", kWait));
    EXPECT_EQ(clock["command_topic"].toString(), "glint/front/clock");
    EXPECT_EQ(clock["device"].toObject()["identifiers"], text["device"].toObject()["identifiers"]);
    const QJsonObject showing =
        JsonOf(sub.WaitFor("homeassistant/sensor/front/showing/config", kWait));
    EXPECT_EQ(showing["state_topic"].toString(), "glint/front/state");
    EXPECT_EQ(JsonOf(sub.WaitFor("glint/back/state", kWait))["mode"].toString(), "server");

    // One message, three panels.
    const ScreenWords slide = TestSlide();
    const PanelDots slideDots = PanelDotsOf(slide);
    ASSERT_TRUE(broker.Publish("glint/group/all/slide", SlidePayload(slide)));
    for (const auto& b : boards) {
        PanelDots seen{};
        EXPECT_TRUE(b->Shows(slideDots, kWait, &seen)) << b->name.toStdString() << "\n"
                                                       << DotsToText(seen);
        EXPECT_TRUE(sub.WaitFor(
            b->Topic("panel"), [&](const QByteArray& p) { return p == SlidePayload(slide); },
            kWait))
            << b->name.toStdString();
        EXPECT_TRUE(sub.WaitFor(
            b->Topic("state"),
            [](const QByteArray& p) { return JsonOf(p)["showing"].toString() == "slide"; }, kWait));
    }

    // A comment for one board by name: only that one scrolls it.
    const std::vector<PanelDots> frames = CommentFrames("Glint");
    ASSERT_TRUE(broker.Publish("glint/front/comment", "Glint"));
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return AnyDotLit(d) && Contains(frames, d); },
                            kLitColour, kBackgroundColour, kWait, nullptr, front.display));
    EXPECT_TRUE(back.Shows(slideDots, 1000));
    EXPECT_TRUE(side.Shows(slideDots, 1000));
    // The scroll repaints 100 times a second; the panel topic carries at most
    // 5 of them a second (a second's slack for what was still on its way).
    auto panelCount = [&] {
        // Seen() reads what has come, which may move the list: take it once.
        const auto& seen = sub.Seen();
        return std::count_if(seen.begin(), seen.end(),
                             [&](const auto& m) { return m.first == front.Topic("panel"); });
    };
    // The first, the slide's and at least one of the scroll, once the
    // subscriber has read them.
    EXPECT_TRUE(WaitFor([&] { return panelCount() > 2; }, kWait)) << panelCount();
    EXPECT_LE(panelCount(), (watching.elapsed() + 1000) / 200 + 1);

    // Payloads that cannot be commands: reported on the board's error topic
    // and its standard error, the panel untouched.
    ASSERT_TRUE(broker.Publish("glint/back/slide", "0123abcd"));
    ASSERT_TRUE(broker.Publish("glint/back/split", "{\"headline\": 12"));
    ASSERT_TRUE(broker.Publish("glint/back/comment", "絵文字 😀"));
    for (const char* leaf : {"slide", "split", "comment"})
        EXPECT_TRUE(sub.WaitFor(
            "glint/back/error",
            [&](const QByteArray& p) {
                return JsonOf(p)["topic"].toString() == back.Topic(leaf) &&
                       !JsonOf(p)["reason"].toString().isEmpty();
            },
            kWait))
            << leaf;
    EXPECT_EQ(back.board.StandardError().count("dropped"), 3)
        << back.board.StandardError().toStdString();
    EXPECT_TRUE(back.Shows(slideDots, 1000));

    // A board that dies leaves its last will.
    side.board.Kill();
    EXPECT_TRUE(sub.WaitFor(
        "glint/side/status", [](const QByteArray& p) { return p == "offline"; }, kWait));
    // One stopped by SIGTERM says so itself, then leaves in order: the
    // broker drops its will.
    ::kill(pid_t(back.board.Pid()), SIGTERM);
    EXPECT_TRUE(sub.WaitFor(
        "glint/back/status", [](const QByteArray& p) { return p == "offline"; }, kWait));
    EXPECT_TRUE(WaitFor(
        [&] { return broker.Output().contains("Received DISCONNECT from glint-back"); }, kWait))
        << broker.Output().right(3000).toStdString();
    EXPECT_FALSE(broker.Output().contains("Client glint-back closed its connection"));
}

// The settings file's Mqtt section is UTF-8: a name typed in Japanese is the
// board's topic level and its device name as it stands.
TEST_F(MqttFleetE2e, AJapaneseNameInTheSettingsFileIsKeptAsTyped) {
    MqttSubscriber sub(broker, "#");
    ASSERT_TRUE(sub.Start());
    FleetBoard& b = AddBoard("出口");
    ASSERT_TRUE(b.Start(broker));
    ASSERT_EQ(sub.WaitFor("glint/出口/status", kWait), QByteArray("online"))
        << b.board.StandardError().toStdString();
    const QJsonObject text = JsonOf(sub.WaitFor(
        QString::fromStdString("homeassistant/text/" + AsciiIdOf("出口") + "/comment/config"),
        kWait));
    EXPECT_EQ(text["device"].toObject()["name"].toString(), "出口");
    const std::vector<PanelDots> frames = CommentFrames("Glint");
    ASSERT_TRUE(broker.Publish("glint/出口/comment", "Glint"));
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return AnyDotLit(d) && Contains(frames, d); },
                            kLitColour, kBackgroundColour, kWait, nullptr, b.display));
}

// Whether the panel moves on: a picture other than `from` shows within the wait.
bool PanelMovesOn(const FleetBoard& b) {
    PanelDots first{};
    if (!WaitForDots([&](const PanelDots& d) { return AnyDotLit(d); }, kLitColour,
                     kBackgroundColour, kWait, &first, b.display))
        return false;
    return WaitForDots([&](const PanelDots& d) { return AnyDotLit(d) && d != first; }, kLitColour,
                       kBackgroundColour, kWait, nullptr, b.display);
}

TEST_F(MqttFleetE2e, BoardRidesOutALateDeadAndReturningBroker) {
    broker.Kill();  // the port is known; no broker there yet
    FleetBoard& b = AddBoard("lone");
    ASSERT_TRUE(b.Start(broker));
    WireClient tcp;
    ASSERT_TRUE(tcp.Connect(b.port));
    const std::string longComment(40, 'M');
    ASSERT_TRUE(tcp.SendFrame(std::string(kTagComment) + longComment));
    EXPECT_TRUE(PanelMovesOn(b));

    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    {
        MqttSubscriber sub(broker, "glint/lone/status");
        ASSERT_TRUE(sub.Start());
        ASSERT_EQ(sub.WaitFor("glint/lone/status", kWait), QByteArray("online"));
    }
    broker.Kill();
    EXPECT_TRUE(PanelMovesOn(b));  // still scrolling with the broker gone
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    MqttSubscriber sub(broker, "glint/lone/#");
    ASSERT_TRUE(sub.Start());
    ASSERT_TRUE(sub.WaitFor(
        "glint/lone/status", [](const QByteArray& p) { return p == "online"; }, kWait));

    // Commands flow again: the slide follows the comment.
    const ScreenWords slide = TestSlide();
    ASSERT_TRUE(broker.Publish("glint/lone/slide", SlidePayload(slide)));
    EXPECT_TRUE(b.Shows(PanelDotsOf(slide)));
    std::string reply;
    EXPECT_TRUE(tcp.Receive(reply, kWait));
    EXPECT_EQ(reply, "ok");

    // Each outage was said once, however many attempts it took.
    const QString err = b.board.StandardError();
    EXPECT_EQ(err.count("cannot connect"), 1) << err.toStdString();
    EXPECT_EQ(err.count("connection lost"), 1) << err.toStdString();
    EXPECT_EQ(err.count("connected as glint-lone"), 2) << err.toStdString();
}

TEST_F(MqttFleetE2e, RefusedPasswordKeepsTheBoardGoingUntilTheBrokerTakesIt) {
    broker.Kill();
    MqttBroker secured({.login = true, .password = "not this one"});
    secured.SetClientPassword("not this one");
    ASSERT_TRUE(secured.Start()) << secured.Error().toStdString();
    FleetBoard& b = AddBoard("guarded");
    ASSERT_TRUE(
        b.Start(secured, {{"User", MqttBroker::kUser}, {"Password", MqttBroker::kPassword}}));
    WireClient tcp;
    ASSERT_TRUE(tcp.Connect(b.port));
    ASSERT_TRUE(tcp.SendFrame(std::string(kTagComment) + std::string(40, 'W')));
    ASSERT_TRUE(WaitFor([&] { return secured.Output().count("not authorised") >= 2; }, kWait))
        << secured.Output().toStdString();
    EXPECT_TRUE(PanelMovesOn(b));
    const QString err = b.board.StandardError();
    EXPECT_EQ(err.count("refused"), 1) << err.toStdString();
    EXPECT_FALSE(err.contains(MqttBroker::kPassword));

    ASSERT_TRUE(secured.ChangePassword(MqttBroker::kPassword)) << secured.Error().toStdString();
    secured.SetClientPassword(MqttBroker::kPassword);
    MqttSubscriber sub(secured, "glint/guarded/status");
    ASSERT_TRUE(sub.Start());
    EXPECT_TRUE(sub.WaitFor(
        "glint/guarded/status", [](const QByteArray& p) { return p == "online"; }, kWait));
}

struct SecuredCase {
    const char* name;
    bool login, tls;
};
void PrintTo(const SecuredCase& c, std::ostream* os) { *os << c.name; }

class MqttSecuredE2e : public ::testing::TestWithParam<SecuredCase> {};

TEST_P(MqttSecuredE2e, SlideArrivesThroughTheSecuredBroker) {
    if (E2eDisplay().isEmpty()) GTEST_SKIP() << "needs the Xvfb display of scripts/test";
    MqttBroker broker({.login = GetParam().login, .tls = GetParam().tls});
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    FleetBoard b("secure", E2eDisplay());
    std::map<QString, QString> mqtt;
    if (GetParam().login)
        mqtt.insert({{"User", MqttBroker::kUser}, {"Password", MqttBroker::kPassword}});
    if (GetParam().tls) mqtt.insert({{"Tls", "1"}, {"CaFile", broker.CaFile()}});
    MqttSubscriber sub(broker, "glint/secure/status");
    ASSERT_TRUE(sub.Start());
    ASSERT_TRUE(b.Start(broker, mqtt));
    // Subscribed by the time it says so: its first session holds nothing sent before.
    ASSERT_EQ(sub.WaitFor("glint/secure/status", kWait), QByteArray("online"));
    const ScreenWords slide = TestSlide();
    ASSERT_TRUE(broker.Publish("glint/secure/slide", SlidePayload(slide)));
    PanelDots seen{};
    EXPECT_TRUE(b.Shows(PanelDotsOf(slide), kWait, &seen)) << DotsToText(seen);
    EXPECT_FALSE(b.board.StandardError().contains(MqttBroker::kPassword));
}

INSTANTIATE_TEST_SUITE_P(Brokers, MqttSecuredE2e,
                         ::testing::Values(SecuredCase{"Login", true, false},
                                           SecuredCase{"Tls", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The programme's own comment, and what a notification puts over it.
constexpr char kProgramme[] = "Glint 0123456789";

QByteArray NotifySlide(const ScreenWords& slide, const char* id) {
    QJsonArray columns;
    for (uint32_t w : slide) columns.append(QString("%1").arg(w, 8, 16, QChar('0')));
    return QJsonDocument(QJsonObject{{"columns", columns}, {"seconds", 0}, {"id", id}})
        .toJson(QJsonDocument::Compact);
}

bool StateSays(const QByteArray& payload, const QString& key, const QJsonValue& value) {
    return JsonOf(payload)[key] == value;
}

struct ModeCase {
    const char* name;
    std::map<QString, QString> data;
    const char* interrupted;  // what the notification covers
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

// A schedule row at this minute and one at the next, so that one plays
// whenever in its minute the board starts.
std::map<QString, QString> ScheduleNow() {
    const QTime now = QTime::currentTime();
    const QTime next = now.addSecs(60);
    return {{"Schedule", "1"},
            {"Comment", "1"},
            {"commentspeed", "20"},
            {"ScheduleHour1", QString::number(now.hour())},
            {"ScheduleMin1", QString::number(now.minute())},
            {"ScheduleComment1", "1"},
            {"ScheduleHour2", QString::number(next.hour())},
            {"ScheduleMin2", QString::number(next.minute())},
            {"ScheduleComment2", "1"}};
}

// Every payload told on topic so far, one a line (for a failure's message).
std::string Told(MqttSubscriber& sub, const QString& topic) {
    std::string out;
    for (const auto& [t, payload] : sub.Seen())
        if (t == topic) out += payload.toStdString() + "\n";
    return out;
}

// Whether a payload on topic that pred accepts comes after the first `from` messages.
bool ToldAfter(MqttSubscriber& sub, size_t from, const QString& topic,
               const std::function<bool(const QByteArray&)>& pred) {
    return WaitFor(
        [&] {
            const auto& seen = sub.Seen();
            for (size_t i = from; i < seen.size(); ++i)
                if (seen[i].first == topic && pred(seen[i].second)) return true;
            return false;
        },
        kWait);
}

class MqttNotifyE2e : public MqttFleetE2e, public ::testing::WithParamInterface<ModeCase> {};

// In each mode a notification covers what the programme shows, dot for
// dot, is told as shown and dismissed, and the programme goes on after it.
TEST_P(MqttNotifyE2e, ANotificationCoversTheProgrammeAndGivesItBack) {
    MqttSubscriber sub(broker, "glint/#");
    ASSERT_TRUE(sub.Start());
    FleetBoard& b = AddBoard("notify");
    b.ws.WriteFile("comment1.txt", kProgramme);
    std::map<QString, QString> data = GetParam().data;
    if (data.empty()) data = ScheduleNow();
    ASSERT_TRUE(b.StartIn(broker, data));
    ASSERT_EQ(sub.WaitFor(b.Topic("status"), kWait), QByteArray("online"))
        << b.board.StandardError().toStdString();
    const std::vector<PanelDots> programme = CommentFrames(kProgramme);
    const ScreenWords serverSlide = TestSlide();
    auto programmeShows = [&](const PanelDots& d) {
        return std::string(GetParam().interrupted) == "slide"
                   ? d == PanelDotsOf(serverSlide)
                   : AnyDotLit(d) && Contains(programme, d);
    };
    if (std::string(GetParam().interrupted) == "slide") {
        ASSERT_TRUE(broker.Publish(b.Topic("slide"), SlidePayload(serverSlide)));
    }
    ASSERT_TRUE(
        WaitForDots(programmeShows, kLitColour, kBackgroundColour, kWait, nullptr, b.display));

    ScreenWords notice{};
    for (size_t c = 0; c < notice.size(); c += 2) notice[c] = 0xF0F0F0F0u;
    ASSERT_TRUE(broker.Publish(b.Topic("notify"), NotifySlide(notice, "e2e-1")));
    PanelDots seen{};
    EXPECT_TRUE(b.Shows(PanelDotsOf(notice), kWait, &seen)) << DotsToText(seen);
    EXPECT_TRUE(sub.WaitFor(
        b.Topic("notification"),
        [](const QByteArray& p) { return p == R"({"event":"shown","id":"e2e-1"})"; }, kWait));
    const auto state = sub.WaitFor(
        b.Topic("state"), [](const QByteArray& p) { return StateSays(p, "notification", "e2e-1"); },
        kWait);
    ASSERT_TRUE(state);
    EXPECT_EQ(JsonOf(state)["showing"].toString(), "notification");
    EXPECT_EQ(JsonOf(state)["interrupted"].toObject()["showing"].toString(),
              GetParam().interrupted);

    const size_t beforeDismiss = sub.Seen().size();
    ASSERT_TRUE(broker.Publish(b.Topic("dismiss"), R"({"id": "e2e-1"})"));
    EXPECT_TRUE(sub.WaitFor(
        b.Topic("notification"),
        [](const QByteArray& p) { return p == R"({"event":"dismissed","id":"e2e-1"})"; }, kWait));
    EXPECT_TRUE(
        WaitForDots(programmeShows, kLitColour, kBackgroundColour, kWait, nullptr, b.display));
    if (std::string(GetParam().interrupted) == "comment") {
        EXPECT_TRUE(PanelMovesOn(b));
    }
    EXPECT_TRUE(ToldAfter(sub, beforeDismiss, b.Topic("state"), [&](const QByteArray& p) {
        return StateSays(p, "showing", GetParam().interrupted) && StateSays(p, "notification", "");
    }));
}

INSTANTIATE_TEST_SUITE_P(Modes, MqttNotifyE2e,
                         ::testing::Values(ModeCase{"Normal",
                                                    {{"Schedule", "0"},
                                                     {"Comment", "1"},
                                                     {"commentspeed", "20"},
                                                     {"CommentSelect", "1000000000"}},
                                                    "comment"},
                                           ModeCase{"Schedule", {}, "comment"},
                                           ModeCase{"Server", {{"Schedule", "2"}}, "slide"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Normal mode steered over MQTT: a command of the wire is refused naming the
// mode, next and play choose the item, pause holds it, the display goes dark
// on the panel and the LED output, brightness scales the LEDs and is stored,
// and the mode switch opens the TCP port (and closes it again); in server
// mode clear drops what waits.
TEST_F(MqttFleetE2e, TheProgrammeIsSteeredAndTheRunModeSwitched) {
    MqttSubscriber sub(broker, "#");
    ASSERT_TRUE(sub.Start());
    glint::e2e::Receivers rx;
    FleetBoard& b = AddBoard("steer");
    b.ws.WriteFile("comment1.txt", "AAAA AAAA AAAA AAAA");
    b.ws.WriteFile("comment2.txt", "BBBB BBBB BBBB BBBB");
    ASSERT_TRUE(b.StartIn(broker,
                          {{"Schedule", "0"},
                           {"Comment", "1"},
                           {"Split", "0"},
                           {"Animate", "0"},
                           {"commentspeed", "20"},
                           {"CommentSelect", "1100000000"}},
                          {"--ddp", QString("127.0.0.1:%1").arg(rx.DdpPort())}));
    ASSERT_EQ(sub.WaitFor(b.Topic("status"), kWait), QByteArray("online"));
    EXPECT_TRUE(sub.WaitFor("homeassistant/select/steer/mode/config", kWait));
    EXPECT_TRUE(sub.WaitFor("homeassistant/notify/steer/notify/config", kWait));
    // A state told after the command sent last.
    size_t sent = 0;
    auto send = [&](const char* leaf, const QByteArray& payload) {
        sent = sub.Seen().size();
        return broker.Publish(b.Topic(leaf), payload);
    };
    auto stateWith = [&](const QString& key, const QJsonValue& value) {
        return ToldAfter(sub, sent, b.Topic("state"),
                         [&](const QByteArray& p) { return StateSays(p, key, value); });
    };
    ASSERT_TRUE(stateWith("item", 1));

    ASSERT_TRUE(send("comment", "not now"));
    EXPECT_TRUE(sub.WaitFor(
        b.Topic("error"),
        [](const QByteArray& p) { return JsonOf(p)["reason"].toString().contains("通常モード"); },
        kWait));

    ASSERT_TRUE(send("next", ""));
    EXPECT_TRUE(stateWith("item", 2)) << Told(sub, b.Topic("state")) << Told(sub, b.Topic("error"))
                                      << b.board.StandardError().toStdString();
    ASSERT_TRUE(send("play", R"({"kind": "comment", "item": 1})"));
    EXPECT_TRUE(ToldAfter(sub, sent, b.Topic("state"), [](const QByteArray& p) {
        return StateSays(p, "item", 1) && StateSays(p, "text", "AAAA AAAA AAAA AAAA");
    }));

    ASSERT_TRUE(send("pause", "PRESS"));
    EXPECT_TRUE(stateWith("paused", true));
    PanelDots held{};
    ASSERT_TRUE(WaitForDots([](const PanelDots&) { return true; }, kLitColour, kBackgroundColour,
                            kWait, &held, b.display));
    EXPECT_FALSE(WaitForDots([&](const PanelDots& d) { return d != held; }, kLitColour,
                             kBackgroundColour, 1500, nullptr, b.display));
    ASSERT_TRUE(send("resume", ""));
    EXPECT_TRUE(stateWith("paused", false));
    EXPECT_TRUE(PanelMovesOn(b));

    ASSERT_TRUE(send("display", "off"));
    EXPECT_TRUE(stateWith("showing", "off"));
    EXPECT_TRUE(WaitForDots([](const PanelDots& d) { return !AnyDotLit(d); }, kLitColour,
                            kBackgroundColour, kWait, nullptr, b.display));
    auto lastFrameDark = [&] {
        if (rx.ddpFrames.empty()) return false;
        const Frame& f = rx.ddpFrames.back();
        return std::all_of(f.begin(), f.end(), [](uint8_t v) { return v == 0; });
    };
    EXPECT_TRUE(rx.WaitUntil(lastFrameDark));
    ASSERT_TRUE(send("display", R"({"on": true})"));
    EXPECT_TRUE(PanelMovesOn(b));

    // A quarter of full brightness: the lit red at 64 of 255 on the LEDs.
    ASSERT_TRUE(send("brightness", "64"));
    auto litAt = [&](uint32_t colour) {
        for (const Frame& f : {rx.ddpFrames.empty() ? Frame{} : rx.ddpFrames.back()})
            for (int c = 0; c < kColumns; ++c)
                for (int r = 0; r < kRows; ++r)
                    if (Pixel(f, c, r) == colour) return true;
        return false;
    };
    EXPECT_TRUE(rx.WaitUntil([&] { return litAt(0x400000); }));
    EXPECT_TRUE(stateWith("brightness", 64));
    QSettings stored(b.ws.ConfigHome() + "/Kestrel/Glint_board.conf", QSettings::IniFormat);
    EXPECT_EQ(stored.value("Output/Brightness").toString(), "64");

    // Server mode: stored as the mode dialog stores it, its port open, its commands taken.
    ASSERT_TRUE(send("mode", "server"));
    EXPECT_TRUE(stateWith("mode", "server"));
    WireClient tcp;
    EXPECT_TRUE(WaitFor([&] { return tcp.Connect(b.port); }, kWait));
    const ScreenWords slide = TestSlide();
    ASSERT_TRUE(send("slide", SlidePayload(slide)));
    EXPECT_TRUE(b.Shows(PanelDotsOf(slide)));
    stored.sync();
    EXPECT_EQ(stored.value("Data/Schedule").toString(), "2");

    // What the channels left waiting goes; the command running goes on to its end.
    ASSERT_TRUE(send("comment", QByteArray(16, 'W')));
    ASSERT_TRUE(stateWith("running", true));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(broker.Publish(b.Topic("slide"), SlidePayload(slide)));
    ASSERT_TRUE(stateWith("queue", 3));
    ASSERT_TRUE(send("clear", ""));
    EXPECT_TRUE(ToldAfter(sub, sent, b.Topic("state"), [](const QByteArray& p) {
        return StateSays(p, "queue", 0) && StateSays(p, "running", true);
    }));
    EXPECT_TRUE(ToldAfter(sub, sent, b.Topic("state"), [](const QByteArray& p) {
        return StateSays(p, "running", false) && StateSays(p, "showing", "comment") &&
               StateSays(p, "queue", 0);
    })) << Told(sub, b.Topic("state"));
    ASSERT_TRUE(send("mode", R"({"mode": "normal"})"));
    EXPECT_TRUE(ToldAfter(sub, sent, b.Topic("state"), [](const QByteArray& p) {
        return StateSays(p, "mode", "normal") && StateSays(p, "item", 1);
    }));
    WireClient late;
    EXPECT_FALSE(late.Connect(b.port));
    EXPECT_TRUE(PanelMovesOn(b));
}

}  // namespace
