// SPDX-License-Identifier: MIT
// Latency of a slide through an MQTT broker, from the start of mosquitto_pub
// to the slide on the panel, beside the TCP remote's round trip (slide sent,
// "ok" back) and its own send-to-panel time, against one real Glint_board in
// server mode and a real Mosquitto on loopback, in the same run. The panel is
// read at one dot's pixel on the X display (DISPLAY) through xcb.
//
//   fleet_latency --board PATH [--slides N]
//
// Prints one line: mqtt_median_ms=... mqtt_p99_ms=... tcp_rt_median_ms=...
// tcp_rt_p99_ms=... tcp_panel_median_ms=... tcp_panel_p99_ms=...
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "frame_reader.h"
#include "latency_stats.h"
#include "protocol.h"
#include "screen_pixel.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWaitMs = 20000;
constexpr uint32_t kLit = glint::bench::kLitRed;

int FreePort() {
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

using Pixel = glint::bench::ScreenPixel;

using glint::bench::MedianP99;
using glint::bench::Ms;

std::string SlideText(bool lit) {
    glint::ScreenWords s{};
    s.fill(lit ? 0xFFFFFFFFu : 0u);
    return glint::EncodeSlide(s);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString board;
    int slides = 200;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--board") board = args[i + 1];
        if (args[i] == "--slides") slides = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    const int brokerPort = FreePort(), boardPort = FreePort();
    {
        QFile conf(dir.path() + "/mosquitto.conf");
        conf.open(QIODevice::WriteOnly);
        const passwd* me = getpwuid(geteuid());
        conf.write("listener " + QByteArray::number(brokerPort) +
                   " 127.0.0.1\nallow_anonymous true\npersistence false\n" +
                   (me ? QByteArray("user ") + me->pw_name + "\n" : QByteArray()));
    }
    QProcess broker;
    broker.start("/usr/sbin/mosquitto", {"-c", dir.path() + "/mosquitto.conf"});
    QDir().mkpath(dir.path() + "/config/Kestrel");
    {
        QSettings s(dir.path() + "/config/Kestrel/Glint_board.conf", QSettings::IniFormat);
        for (const char* key : {"animatecolor_e", "commentcolor_e"})
            s.setValue(QString("Data/") + key, 2);
        for (const char* key : {"animatecolor_d", "commentcolor_d"})
            s.setValue(QString("Data/") + key, 1);
        for (const char* key : {"animatecolor_b", "commentcolor_b"})
            s.setValue(QString("Data/") + key, 0);
        s.setValue("Data/Start", 0);
        s.setValue("Data/Schedule", 2);
        s.setValue("Data/PortNumber", boardPort);
        s.setValue("Mqtt/Name", "bench");
    }
    QProcess glint;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    env.insert("QT_QPA_PLATFORM", "xcb");
    glint.setProcessEnvironment(env);
    glint.setWorkingDirectory(dir.path());
    glint.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    glint.start(board, {"--mqtt", QString("127.0.0.1:%1").arg(brokerPort)});
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "fleet_latency: %s\n", why);
        glint.kill();
        broker.kill();
        glint.waitForFinished();
        broker.waitForFinished();
        return 1;
    };

    QTcpSocket tcp;
    QElapsedTimer t;
    t.start();
    while (tcp.state() != QAbstractSocket::ConnectedState && t.elapsed() < kWaitMs) {
        tcp.connectToHost(QHostAddress::LocalHost, quint16(boardPort));
        if (!tcp.waitForConnected(200)) {
            tcp.abort();
            QThread::msleep(50);
        }
    }
    if (tcp.state() != QAbstractSocket::ConnectedState) return fail("the board never listened");
    tcp.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Pixel pixel;
    if (!pixel.Ok()) return fail("no X display");

    auto publish = [&](bool lit) {
        auto pub = std::make_unique<QProcess>();
        pub->start("mosquitto_pub",
                   {"-h", "127.0.0.1", "-p", QString::number(brokerPort), "-q", "1", "-t",
                    "glint/bench/slide", "-m", QString::fromStdString(SlideText(lit))});
        return pub;
    };
    // Until the board is subscribed, slides published meanwhile are lost.
    bool lit = true;
    for (t.restart(); t.elapsed() < kWaitMs; lit = !lit) {
        publish(lit)->waitForFinished();
        const auto until = Clock::now() + std::chrono::milliseconds(500);
        bool shown = false;
        while (!shown && Clock::now() < until) shown = (pixel.Read() == kLit) == lit;
        if (shown) break;
    }
    lit = !lit;

    std::vector<double> mqtt;
    for (int i = 0; i < slides; ++i, lit = !lit) {
        const auto t0 = Clock::now();
        const auto pub = publish(lit);
        if (!pixel.WaitLit(lit, kWaitMs)) return fail("an MQTT slide never showed");
        mqtt.push_back(Ms(Clock::now() - t0));
        pub->waitForFinished();
    }

    std::vector<double> roundTrip, panel;
    glint::FrameReader reader;
    for (int i = 0; i < slides; ++i, lit = !lit) {
        const auto frame = glint::EncodeFrame(std::string(glint::kTagSlide) + SlideText(lit));
        const auto t0 = Clock::now();
        tcp.write(frame->data(), qint64(frame->size()));
        tcp.flush();
        // The "ok" and the picture are told apart: whichever comes first.
        std::optional<double> shownMs, okMs;
        while (!shownMs || !okMs) {
            if (Ms(Clock::now() - t0) > kWaitMs)
                return fail("a TCP slide never showed or was never answered");
            if (!okMs && tcp.waitForReadyRead(0)) {
                const QByteArray bytes = tcp.readAll();
                std::vector<std::string> replies;
                reader.Feed(std::string_view(bytes.constData(), size_t(bytes.size())), replies);
                if (!replies.empty()) okMs = Ms(Clock::now() - t0);
            }
            if (!shownMs && (pixel.Read() == kLit) == lit) shownMs = Ms(Clock::now() - t0);
        }
        panel.push_back(*shownMs);
        roundTrip.push_back(*okMs);
    }
    const auto [mm, mp] = MedianP99(mqtt);
    const auto [rm, rp] = MedianP99(roundTrip);
    const auto [pm, pp] = MedianP99(panel);
    std::printf(
        "mqtt_median_ms=%.2f mqtt_p99_ms=%.2f tcp_rt_median_ms=%.2f tcp_rt_p99_ms=%.2f "
        "tcp_panel_median_ms=%.2f tcp_panel_p99_ms=%.2f\n",
        mm, mp, rm, rp, pm, pp);
    glint.terminate();
    glint.waitForFinished(3000);
    glint.kill();
    broker.kill();
    broker.waitForFinished();
    return 0;
}
