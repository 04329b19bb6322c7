// SPDX-License-Identifier: MIT
// The MQTT client against a real Mosquitto broker on loopback: messages both
// ways with a login and over TLS, and the faults a fleet meets (a broker that
// comes late, dies and comes back, or refuses the password), which the client
// rides out in the background, saying each outage once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest/QTest>
#include <cstdio>
#include <ostream>

#include "child_process.h"
#include "mqtt_broker.h"
#include "mqtt_client.h"
#include "stderr_capture.h"
#include "wait_for.h"

using namespace glint;
using glint::testing::EndWithThisProgram;
using glint::testing::MqttBroker;
using glint::testing::MqttSubscriber;
using glint::testing::StderrCapture;
using glint::testing::WaitFor;

namespace {

constexpr int kWait = 20000;

// What the client saw, as its signals told it.
struct Recorder {
    explicit Recorder(MqttClient& client) {
        QObject::connect(&client, &MqttClient::Connected, [this](bool) { connects++; });
        QObject::connect(&client, &MqttClient::Disconnected, [this] { losses++; });
        QObject::connect(&client, &MqttClient::MessageArrived,
                         [this](const MqttMessage& m) { messages.push_back(m); });
        QObject::connect(&client, &MqttClient::PayloadRefused,
                         [this](const QString& topic, qint64 bytes) {
                             refused.push_back({topic, bytes});
                         });
    }
    int connects = 0, losses = 0;
    std::vector<MqttMessage> messages;
    std::vector<std::pair<QString, qint64>> refused;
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

// A stop while messages pour in still ends in order: the farewell, then the
// DISCONNECT that tells the broker to drop the will. A packet read once the
// goodbye is under way must not end the connection with the goodbye unsent.
// Several stops, as the packet has to come at the wrong moment.
TEST(MqttClientFaults, AStopWhileMessagesPourInSaysGoodbyeInOrder) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    MqttSubscriber sub(broker, "glint/t/status");
    ASSERT_TRUE(sub.Start());
    // Commands the whole time, kept for the stored session between the rounds.
    QProcess pub;
    EndWithThisProgram(pub);
    pub.start("mosquitto_pub",
              broker.ClientArguments() + QStringList{"-q", "1", "-t", "glint/t/comment", "-l"});
    ASSERT_TRUE(pub.waitForStarted(kWait));
    for (int i = 0; i < 200000; ++i) pub.write("command " + QByteArray::number(i) + '\n');
    for (int round = 1; round <= 5; ++round) {
        MqttClient client(EndpointFor(broker, false, false));
        Recorder seen(client);
        client.Start();
        ASSERT_TRUE(WaitFor([&] { return seen.messages.size() >= 20; }, kWait)) << round;
        // Unlike the will ("offline"), so the test tells the two apart; an
        // earlier round's will would have ended the test.
        const QByteArray farewell = "bye " + QByteArray::number(round);
        client.Stop("glint/t/status", farewell);
        ASSERT_EQ(sub.WaitFor(
                      "glint/t/status",
                      [&](const QByteArray& p) { return p == farewell || p == "offline"; }, kWait),
                  farewell)
            << round << broker.Output().toStdString();
        ASSERT_TRUE(WaitFor(
            [&] { return broker.Output().count("Received DISCONNECT from glint-test") == round; },
            kWait))
            << round << broker.Output().right(2000).toStdString();
    }
    pub.kill();
    pub.waitForFinished();
}

// Each TLS failure is logged with its cause, once, and tried again like any
// other outage: the board connects once the cause is gone.
TEST(MqttClientFaults, TlsFailuresNameTheirCauseAndAreRetried) {
    MqttBroker broker({.tls = true});
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    MqttBroker other({.tls = true});  // its CA signed nothing the first one serves
    ASSERT_TRUE(other.Start()) << other.Error().toStdString();
    MqttBroker misnamed({.tls = true, .tlsNames = "DNS:broker.example"});
    ASSERT_TRUE(misnamed.Start()) << misnamed.Error().toStdString();
    QTemporaryDir dir;
    const QString missing = dir.filePath("ca.crt");
    struct Case {
        const char* name;
        const MqttBroker& broker;
        QString caFile;
        const char* cause;
    } cases[] = {
        {"AnotherCa", broker, other.CaFile(), "certificate not trusted by the CA file"},
        {"NameMismatch", misnamed, misnamed.CaFile(), "name mismatch"},
        {"MissingCaFile", broker, missing, "missing"},
    };
    for (const Case& c : cases) {
        MqttEndpoint e = EndpointFor(c.broker, false, true);
        e.caFile = c.caFile.toStdString();
        StderrCapture err;
        MqttClient client(e);
        Recorder seen(client);
        client.Start();
        ASSERT_TRUE(WaitFor([&] { return err.Text().contains("trying again"); }, kWait)) << c.name;
        const QString log = err.Text();
        EXPECT_TRUE(log.contains(c.cause)) << c.name << ": " << log.toStdString();
        EXPECT_FALSE(log.contains("A TLS error occurred")) << c.name;
        EXPECT_FALSE(log.contains("Invalid function arguments")) << c.name;
        EXPECT_EQ(seen.connects, 0) << c.name;
        if (QString(c.name) == "MissingCaFile") {
            // Still trying: the file that turns up is used.
            ASSERT_TRUE(QFile::copy(broker.CaFile(), missing));
            EXPECT_TRUE(WaitFor([&] { return seen.connects == 1; }, kWait))
                << err.Text().toStdString();
        }
    }
}

// Without a CA file the system's store is used; where it cannot be read the
// line says so rather than blaming the certificate.
TEST(MqttClientFaults, AnUnreadableSystemCaStoreIsNamed) {
    MqttBroker broker({.tls = true});
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    QTemporaryDir dir;
    qputenv("SSL_CERT_FILE", dir.filePath("none.pem").toUtf8());
    qputenv("SSL_CERT_DIR", dir.filePath("none").toUtf8());
    MqttEndpoint e = EndpointFor(broker, false, true);
    e.caFile.clear();
    {
        StderrCapture err;
        MqttClient client(e);
        client.Start();
        EXPECT_TRUE(WaitFor([&] { return err.Text().contains("trying again"); }, kWait));
        EXPECT_TRUE(err.Text().contains("the system's CA store is missing or unreadable"))
            << err.Text().toStdString();
    }
    qunsetenv("SSL_CERT_FILE");
    qunsetenv("SSL_CERT_DIR");
    // A readable store that does not hold the test CA: not trusted.
    StderrCapture err;
    MqttClient client(e);
    client.Start();
    EXPECT_TRUE(WaitFor([&] { return err.Text().contains("trying again"); }, kWait));
    EXPECT_TRUE(err.Text().contains("certificate not trusted by the system's CA store"))
        << err.Text().toStdString();
}

// MQTT 5 tells the broker the largest packet the board takes, so a 100 kB
// message never reaches it; on 3.1.1 the broker sends it all the same and the
// client drops it unread. The next message comes through either way.
TEST(MqttClientFaults, PayloadsOver64KiBNeverReachTheBoard) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    for (const bool mqtt5 : {true, false}) {
        MqttEndpoint e = EndpointFor(broker, false, false);
        e.mqtt5 = mqtt5;
        e.clientId = mqtt5 ? "glint-v5" : "glint-v311";
        MqttClient client(e);
        Recorder seen(client);
        client.Start();
        ASSERT_TRUE(WaitFor([&] { return seen.connects == 1; }, kWait));
        ASSERT_TRUE(broker.Publish("glint/t/comment", QByteArray(100 * 1000, 'x')));
        ASSERT_TRUE(
            broker.Publish("glint/t/comment", QByteArray(MqttClient::kMaxPacketBytes - 100, 'y')));
        ASSERT_TRUE(broker.Publish("glint/t/comment", "after"));
        ASSERT_TRUE(WaitFor(
            [&] { return !seen.messages.empty() && seen.messages.back().payload == "after"; },
            kWait));
        ASSERT_EQ(seen.messages.size(), 2u) << mqtt5;
        EXPECT_EQ(seen.messages[0].payload.size(), MqttClient::kMaxPacketBytes - 100);
        if (mqtt5) {
            EXPECT_TRUE(seen.refused.empty());
            EXPECT_TRUE(broker.Output().contains("as glint-v5 (p5"))
                << broker.Output().toStdString();
        } else {
            ASSERT_EQ(seen.refused.size(), 1u);
            EXPECT_EQ(seen.refused[0].second, 100 * 1000);
        }
    }
}

// Retained messages are marked as such, also when they arrive live (MQTT 5
// keeps the flag as published), so a board can tell them from commands.
TEST(MqttClientFaults, RetainedMessagesAreMarked) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    ASSERT_TRUE(broker.Publish("glint/t/comment", "stored", {"-r"}));
    MqttClient client(EndpointFor(broker, false, false));
    Recorder seen(client);
    client.Start();
    ASSERT_TRUE(WaitFor([&] { return seen.messages.size() == 1; }, kWait));
    ASSERT_TRUE(broker.Publish("glint/t/comment", "", {"-r"}));  // clears it
    ASSERT_TRUE(broker.Publish("glint/t/comment", "live"));
    ASSERT_TRUE(WaitFor([&] { return seen.messages.size() == 3; }, kWait));
    EXPECT_TRUE(seen.messages[0].retained);
    EXPECT_EQ(seen.messages[0].payload, "stored");
    EXPECT_TRUE(seen.messages[1].retained);
    EXPECT_EQ(seen.messages[1].payload, "");
    EXPECT_FALSE(seen.messages[2].retained);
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
