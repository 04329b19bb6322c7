// SPDX-License-Identifier: MIT
// A fleet on one broker: N headless Glint_boards in server mode on a real
// Mosquitto on loopback, each sending its panel over DDP to a UDP port of
// this bench. One persistent MQTT client publishes a notification (an
// all-lit slide until dismissed) to the group topic; each board's time from
// the publish to the DDP frame that shows the probed dot lit is one sample.
// Beside it, the floor from the same run: the same slide as a plain server
// command to the group.
//
//   fleet_notify --board PATH [--boards 50] [--rounds 20]
//
// Prints one line: fleet_notify_median_ms=... fleet_notify_p99_ms=...
// fleet_notify_max_ms=... fleet_floor_median_ms=... fleet_floor_p99_ms=...
// fleet_floor_max_ms=...
#include <poll.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "bench_mqtt.h"
#include "free_port.h"
#include "latency_stats.h"
#include "led_decoders.h"
#include "protocol.h"

namespace {

using glint::bench::Ms;
using glint::bench::SteadyClock;
constexpr int kWaitMs = 30000;
constexpr int kProbeColumn = 24, kProbeRow = 16;

struct FleetBoard {
    QTemporaryDir dir;
    QProcess process;
    QUdpSocket ddp;
    glint::DdpReceiver receiver;
    bool lit = false;

    bool Start(const QString& program, int index, const QString& broker) {
        if (!ddp.bind(QHostAddress::LocalHost, 0)) return false;
        ddp.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 20);
        QDir().mkpath(dir.path() + "/Kestrel");
        QFile conf(dir.path() + "/Kestrel/Glint_board.conf");
        if (!conf.open(QIODevice::WriteOnly)) return false;
        const int port = glint::testing::FreePort();
        conf.write("[Data]\nStart=0\nSchedule=2\nPortNumber=" + QByteArray::number(port) +
                   "\ncommentcolor_e=2\ncommentcolor_d=1\ncommentcolor_b=0\n[Display]\nHeadless=1\n"
                   "[Mqtt]\nName=fleet" +
                   QByteArray::number(index) + "\n");
        conf.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(
            program, {"--headless", "--mqtt", broker, "--ddp",
                      QStringLiteral("127.0.0.1:%1").arg(ddp.localPort()), "--folder", dir.path()});
        return process.waitForStarted();
    }
    // Reads what came; true when the probed dot's state changed to wanted.
    bool Poll(bool wanted) {
        while (ddp.hasPendingDatagrams()) {
            QByteArray datagram(qsizetype(ddp.pendingDatagramSize()), '\0');
            ddp.readDatagram(datagram.data(), datagram.size());
            if (receiver.Feed(reinterpret_cast<const uint8_t*>(datagram.constData()),
                              size_t(datagram.size())) == glint::LedFeed::Shown) {
                const auto& rgb = receiver.Picture().rgb;
                const size_t at =
                    size_t(kProbeRow * glint::kPanelColumns + kProbeColumn) * glint::kLedChannels;
                lit = rgb[at] || rgb[at + 1] || rgb[at + 2];
            }
        }
        return lit == wanted;
    }
    ~FleetBoard() {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(1000);
    }
};

QByteArray NotifyJson() {
    QJsonArray columns;
    for (int c = 0; c < 48; ++c) columns.append(QStringLiteral("ffffffff"));
    return QJsonDocument(QJsonObject{{QStringLiteral("columns"), columns},
                                     {QStringLiteral("seconds"), 0},
                                     {QStringLiteral("id"), QStringLiteral("fleet")}})
        .toJson(QJsonDocument::Compact);
}

QByteArray SlideText(bool lit) {
    glint::ScreenWords s{};
    s.fill(lit ? 0xFFFFFFFFu : 0u);
    return QByteArray::fromStdString(glint::EncodeSlide(s));
}

int Fail(const char* why) {
    std::fprintf(stderr, "fleet_notify: %s\n", why);
    return 1;
}

// Until every board shows the dot as wanted: the time of each from t0, or nullopt past the wait.
std::optional<std::vector<double>> Times(std::vector<std::unique_ptr<FleetBoard>>& boards,
                                         bool wanted, SteadyClock::time_point t0,
                                         int waitMs = kWaitMs) {
    std::vector<double> times(boards.size(), -1);
    std::vector<pollfd> fds;
    for (const auto& b : boards) fds.push_back({int(b->ddp.socketDescriptor()), POLLIN, 0});
    size_t left = boards.size();
    while (left > 0) {
        if (Ms(SteadyClock::now() - t0) > waitMs) return std::nullopt;
        ::poll(fds.data(), nfds_t(fds.size()), 1);  // a millisecond at most, not a core spinning
        for (size_t i = 0; i < boards.size(); ++i)
            if (times[i] < 0 && boards[i]->Poll(wanted)) {
                times[i] = Ms(SteadyClock::now() - t0);
                --left;
            }
    }
    return times;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString program;
    int count = 50, rounds = 20;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--board") program = args[i + 1];
        if (args[i] == "--boards") count = args[i + 1].toInt();
        if (args[i] == "--rounds") rounds = args[i + 1].toInt();
    }
    glint::bench::Broker broker;
    if (!broker.Start()) return Fail("mosquitto did not start");
    glint::bench::MqttPublisher mqtt;
    if (!mqtt.Connect(broker.port, kWaitMs)) return Fail("no MQTT connection");
    std::vector<std::unique_ptr<FleetBoard>> boards;
    for (int i = 0; i < count; ++i) {
        boards.push_back(std::make_unique<FleetBoard>());
        if (!boards.back()->Start(program, i, broker.Address()))
            return Fail("a board did not start");
    }
    // Until every board has subscribed, what is published meanwhile is lost to some.
    QElapsedTimer t;
    bool lit = true;
    for (t.start();; lit = !lit) {
        if (t.elapsed() > 2 * kWaitMs) return Fail("not every board took the group's slides");
        mqtt.Publish("glint/group/all/slide", SlideText(lit));
        if (Times(boards, lit, SteadyClock::now(), 1000)) break;
    }
    std::vector<double> floor, notify;
    for (int i = 0; i < 2 * rounds; ++i) {
        lit = !lit;
        const auto t0 = SteadyClock::now();
        mqtt.Publish("glint/group/all/slide", SlideText(lit));
        const auto times = Times(boards, lit, t0);
        if (!times) return Fail("a group slide never showed on every board");
        floor.insert(floor.end(), times->begin(), times->end());
    }
    if (lit) {
        mqtt.Publish("glint/group/all/slide", SlideText(false));
        if (!Times(boards, false, SteadyClock::now())) return Fail("the dark slide never showed");
    }
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = SteadyClock::now();
        mqtt.Publish("glint/group/all/notify", NotifyJson());
        const auto times = Times(boards, true, t0);
        if (!times) return Fail("a group notification never showed on every board");
        notify.insert(notify.end(), times->begin(), times->end());
        mqtt.Publish("glint/group/all/dismiss", R"({"id":"fleet"})");
        if (!Times(boards, false, SteadyClock::now()))
            return Fail("a group notification was never dismissed");
    }
    auto print = [](const char* name, const std::vector<double>& v) {
        const auto [median, p99] = glint::bench::MedianP99(v);
        std::printf("%s_median_ms=%.2f %s_p99_ms=%.2f %s_max_ms=%.2f ", name, median, name, p99,
                    name, v.empty() ? -1.0 : *std::max_element(v.begin(), v.end()));
    };
    print("fleet_notify", notify);
    print("fleet_floor", floor);
    std::printf("boards=%d\n", count);
    return 0;
}
