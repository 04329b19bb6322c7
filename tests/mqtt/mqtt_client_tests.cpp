// SPDX-License-Identifier: MIT
// The MQTT client against a real Mosquitto broker on loopback: messages both
// ways with a login and over TLS, and the faults a fleet meets (a broker that
// comes late, dies and comes back, or refuses the password), which the client
// rides out in the background, saying each outage once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryFile>
#include <QtTest/QTest>
#include <cstdio>
#include <ostream>

#include "mqtt_broker.h"
#include "mqtt_client.h"
#include "wait_for.h"

using namespace glint;
using glint::testing::MqttBroker;
using glint::testing::MqttSubscriber;
using glint::testing::WaitFor;

namespace {

constexpr int kWait = 20000;

// What the client saw, as its signals told it.
struct Recorder {
    explicit Recorder(MqttClient& client) {
        QObject::connect(&client, &MqttClient::Connected, [this](bool) { connects++; });
        QObject::connect(&client, &MqttClient::Disconnected, [this] { losses++; });
        QObject::connect(&client, &MqttClient::MessageArrived,
                         [this](const QString& topic, const QByteArray& payload, int id) {
                             messages.push_back({topic, payload, id});
                         });
    }
    struct Message {
        QString topic;
        QByteArray payload;
        int packetId;
    };
    int connects = 0, losses = 0;
    std::vector<Message> messages;
};

MqttEndpoint EndpointFor(const MqttBroker& broker, bool login, bool tls) {
    MqttEndpoint e;
    e.host = "127.0.0.1";
    e.port = broker.Port();
    if (login) {
        e.user = MqttBroker::kUser;
        e.password = MqttBroker::kPassword;
    }
    e.tls = tls;
    if (tls) e.caFile = broker.CaFile().toStdString();
    e.clientId = "glint-test";
    e.willTopic = "glint/t/status";
    e.willPayload = "offline";
    e.subscriptions = {"glint/t/+"};
    e.program = "mqtt_tests";
    return e;
}

// Standard error of this process kept in a file while the object lives.
class StderrCapture {
public:
    StderrCapture() {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(2);
        dup2(file_.handle(), 2);
    }
    ~StderrCapture() { Restore(); }
    QString Text() {
        std::fflush(stderr);
        QFile f(file_.fileName());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

struct ChannelCase {
    const char* name;
    bool login;
    bool tls;
};
void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.name; }

class MqttChannel : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(MqttChannel, CommandsInStateOutAndTheFarewell) {
    MqttBroker broker({.login = GetParam().login, .tls = GetParam().tls});
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    MqttClient client(EndpointFor(broker, GetParam().login, GetParam().tls));
    Recorder seen(client);
    client.Start();
    ASSERT_TRUE(WaitFor([&] { return seen.connects == 1; }, kWait))
        << broker.Output().toStdString();
    EXPECT_TRUE(client.IsConnected());

    ASSERT_TRUE(broker.Publish("glint/t/comment", "こんにちは"));
    ASSERT_TRUE(WaitFor([&] { return !seen.messages.empty(); }, kWait));
    EXPECT_EQ(seen.messages[0].topic, "glint/t/comment");
    EXPECT_EQ(QString::fromUtf8(seen.messages[0].payload), QStringLiteral("こんにちは"));
    EXPECT_NE(seen.messages[0].packetId, 0);  // QoS 1: the packet has an identity

    // A retained message reaches a subscriber that comes later.
    ASSERT_TRUE(client.Publish("glint/t/state", R"({"mode":"server"})", 1, true));
    MqttSubscriber sub(broker, "glint/t/#");
    ASSERT_TRUE(sub.Start());
    EXPECT_TRUE(sub.WaitFor("glint/t/state", kWait));

    client.Stop("glint/t/status", "offline");
    EXPECT_EQ(sub.WaitFor("glint/t/status", kWait), QByteArray("offline"))
        << broker.Output().toStdString();
    // Nothing goes out after the end.
    EXPECT_FALSE(client.Publish("glint/t/state", "late", 1, true));
}

INSTANTIATE_TEST_SUITE_P(Brokers, MqttChannel,
                         ::testing::Values(ChannelCase{"Plain", false, false},
                                           ChannelCase{"Login", true, false},
                                           ChannelCase{"Tls", false, true},
                                           ChannelCase{"LoginOverTls", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MqttClientFaults, TlsWithAnotherCaIsNeverTrusted) {
    MqttBroker broker({.tls = true});
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    MqttBroker other({.tls = true});  // its CA signed nothing the first one serves
    ASSERT_TRUE(other.Start()) << other.Error().toStdString();
    MqttEndpoint e = EndpointFor(broker, false, true);
    e.caFile = other.CaFile().toStdString();
    StderrCapture err;
    MqttClient client(e);
    Recorder seen(client);
    client.Start();
    ASSERT_TRUE(WaitFor([&] { return err.Text().contains("trying again"); }, kWait));
    EXPECT_EQ(seen.connects, 0);
}

TEST(MqttClientFaults, ABrokerThatComesLateDiesAndComesBack) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    broker.Kill();  // the port is known; nobody listens yet
    StderrCapture err;
    MqttClient client(EndpointFor(broker, false, false));
    Recorder seen(client);
    client.Start();
    ASSERT_TRUE(WaitFor([&] { return err.Text().contains("cannot connect"); }, kWait));

    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    ASSERT_TRUE(WaitFor([&] { return seen.connects == 1; }, kWait));
    broker.Kill();
    ASSERT_TRUE(WaitFor([&] { return seen.losses == 1; }, kWait));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.Publish("glint/t/state", "x", 1, true));
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    ASSERT_TRUE(WaitFor([&] { return seen.connects == 2; }, kWait));
    // The subscription came back with the connection.
    ASSERT_TRUE(broker.Publish("glint/t/slide", "after"));
    ASSERT_TRUE(WaitFor([&] { return !seen.messages.empty(); }, kWait));
    EXPECT_EQ(seen.messages.back().payload, "after");

    const QString log = err.Text();
    err.Restore();
    // One line when it could not connect at first, one when the broker died
    // (however many attempts each outage took), one per connection.
    EXPECT_EQ(log.count("cannot connect"), 1) << log.toStdString();
    EXPECT_EQ(log.count("connection lost"), 1) << log.toStdString();
    EXPECT_EQ(log.count("connected as glint-test"), 2) << log.toStdString();
}

TEST(MqttClientFaults, AWrongPasswordIsRefusedAndRetriedUntilTheBrokerTakesIt) {
    MqttBroker broker({.login = true, .password = "another"});
    broker.SetClientPassword("another");
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    StderrCapture err;
    MqttClient client(EndpointFor(broker, true, false));
    Recorder seen(client);
    client.Start();
    // Several refused attempts, a single line for them, the password in none.
    ASSERT_TRUE(WaitFor([&] { return broker.Output().count("not authorised") >= 2; }, kWait))
        << broker.Output().toStdString();
    EXPECT_EQ(seen.connects, 0);
    EXPECT_EQ(err.Text().count("refused"), 1) << err.Text().toStdString();
    EXPECT_FALSE(err.Text().contains(MqttBroker::kPassword));

    ASSERT_TRUE(broker.ChangePassword(MqttBroker::kPassword)) << broker.Error().toStdString();
    ASSERT_TRUE(WaitFor([&] { return seen.connects == 1; }, kWait));
    EXPECT_FALSE(err.Text().contains(MqttBroker::kPassword));
}

}  // namespace
