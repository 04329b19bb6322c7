// SPDX-License-Identifier: MIT
// How fast a notification reaches the panel over a running programme, each
// figure beside its floor from the same run, against one real Glint_board
// and a real Mosquitto on loopback; the panel is read at one dot's pixel on
// the X display (DISPLAY) through xcb.
//
//   notify_latency --board PATH [--rounds N]
//
// In server mode: an all-lit or all-dark slide as a plain server command by
// web on a kept-alive connection (web_floor) and by one persistent MQTT client
// (mqtt_floor) to the probed dot changed: the panel's paths without a
// notification; a TCP remote's slide to the WebSocket mirror's message
// showing it (mirror), beside that slide's "ok" (mirror_floor: the board has
// changed its panel). Then in normal mode, switched over MQTT (a comment of
// blank spaces scrolls, so the probed dot stays dark): an all-lit slide
// notified by the MQTT client to the dot lit (mqtt_notify), then dismissed;
// the same by POST /api/notify (web_notify).
//
// Prints one line of NAME_median_ms=... NAME_p99_ms=... for each.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QWebSocket>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench_mqtt.h"
#include "frame_reader.h"
#include "latency_stats.h"
#include "protocol.h"
#include "screen_pixel.h"
#include "web_board.h"

namespace {

using glint::bench::Ms;
using glint::bench::SteadyClock;
constexpr int kWaitMs = 20000;

QByteArray SlideColumnsJson(bool lit) {
    QJsonArray columns;
    for (int c = 0; c < 48; ++c)
        columns.append(lit ? QStringLiteral("ffffffff") : QStringLiteral("00000000"));
    return QJsonDocument(QJsonObject{{QStringLiteral("columns"), columns}})
        .toJson(QJsonDocument::Compact);
}

QByteArray NotifyJson(const char* id) {
    QJsonObject body = QJsonDocument::fromJson(SlideColumnsJson(true)).object();
    body.insert(QStringLiteral("seconds"), 0);  // until dismissed
    body.insert(QStringLiteral("id"), QString::fromLatin1(id));
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QByteArray SlideText(bool lit) {
    glint::ScreenWords s{};
    s.fill(lit ? 0xFFFFFFFFu : 0u);
    return QByteArray::fromStdString(glint::EncodeSlide(s));
}

// One kept-alive HTTP connection with the password: a request sent, its answer read after.
class Http {
public:
    bool Connect(int port) {
        socket_.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (!socket_.waitForConnected(kWaitMs)) return false;
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    void Send(const QByteArray& method, const QByteArray& path, const QByteArray& body = {}) {
        QByteArray request =
            method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
            glint::bench::kBenchPassword + "\r\nContent-Type: application/json\r\n";
        if (!body.isEmpty() || method != "GET")
            request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        socket_.write(request + "\r\n" + body);
        socket_.flush();
    }
    // The status of the next answer (0: none in time); its body in *body.
    int Answer(QByteArray* body = nullptr) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const qsizetype end = in_.indexOf("\r\n\r\n");
            if (end >= 0) {
                const qsizetype at = in_.toLower().indexOf("content-length:");
                const qsizetype length =
                    at >= 0 && at < end
                        ? in_.mid(at + 15, in_.indexOf("\r\n", at) - at - 15).trimmed().toLongLong()
                        : 0;
                if (in_.size() >= end + 4 + length) {
                    const int status = in_.mid(9, 3).toInt();
                    if (body) *body = in_.mid(end + 4, length);
                    in_.remove(0, end + 4 + length);
                    return status;
                }
            }
            if (t.elapsed() > kWaitMs || socket_.state() != QAbstractSocket::ConnectedState)
                return 0;
            socket_.waitForReadyRead(100);
            in_ += socket_.readAll();
        }
    }

private:
    QTcpSocket socket_;
    QByteArray in_;
};

int Fail(const char* why) {
    std::fprintf(stderr, "notify_latency: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString boardPath;
    int rounds = 100;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--board") boardPath = args[i + 1];
        if (args[i] == "--rounds") rounds = args[i + 1].toInt();
    }
    glint::bench::Broker broker;
    if (!broker.Start()) return Fail("mosquitto did not start");
    glint::bench::WebBoard board;
    const QByteArray settings =
        "[Data]\nStart=0\nSchedule=0\nClock=0\nJikoku=0\nComment=1\nSplit=0\nAnimate=0\n"
        "CommentSelect=1000000000\ncommentspeed=50\n"
        "commentcolor_e=2\ncommentcolor_d=1\ncommentcolor_b=0\n"
        "animatecolor_e=2\nanimatecolor_d=1\nanimatecolor_b=0\n"
        "[Mqtt]\nName=bench\n";
    {
        // Full-width spaces in cp932: the programme runs and lights nothing.
        QFile comment(board.config.path() + "/comment1.txt");
        if (!comment.open(QIODevice::WriteOnly)) return Fail("cannot write the comment");
        comment.write(QByteArray("\x81\x40").repeated(8));
    }
    if (!board.Start(boardPath, settings, true, QStringLiteral("server"),
                     {"--mqtt", broker.Address()}))
        return Fail("the board did not start");

    Http http;
    QElapsedTimer t;
    t.start();
    for (bool up = false; !up;) {
        if (t.elapsed() > kWaitMs) return Fail("the web remote never answered");
        Http probe;
        if (probe.Connect(board.web)) {
            probe.Send("GET", "/api/state");
            up = probe.Answer() == 200;
        }
        if (!up) glint::bench::Pump(100);
    }
    if (!http.Connect(board.web)) return Fail("no web connection");
    QTcpSocket tcp;
    tcp.connectToHost(QHostAddress::LocalHost, quint16(board.port));
    if (!tcp.waitForConnected(kWaitMs)) return Fail("no TCP remote connection");
    tcp.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    glint::bench::ScreenPixel pixel;
    if (!pixel.Ok()) return Fail("no X display");
    glint::bench::MqttPublisher mqtt;
    if (!mqtt.Connect(broker.port, kWaitMs)) return Fail("no MQTT connection");
    // Until the board has subscribed, what is published meanwhile is lost.
    for (t.restart();;) {
        if (t.elapsed() > kWaitMs) return Fail("the board never took an MQTT slide");
        mqtt.Publish("glint/bench/slide", SlideText(true));
        if (pixel.WaitLit(true, 500)) break;
    }
    bool lit = false;

    // Server mode: the floors, the panel's paths without a notification.
    std::vector<double> webNotify, mqttNotify, webFloor, mqttFloor, mirror, mirrorFloor;
    for (int i = 0; i < 2 * rounds; ++i, lit = !lit) {
        const auto t0 = SteadyClock::now();
        http.Send("POST", "/api/slide", SlideColumnsJson(lit));
        if (!pixel.WaitLit(lit, kWaitMs)) return Fail("a web slide never showed");
        webFloor.push_back(Ms(SteadyClock::now() - t0));
        if (http.Answer() / 100 != 2) return Fail("a web slide was refused");
    }
    for (int i = 0; i < 2 * rounds; ++i, lit = !lit) {
        const auto t0 = SteadyClock::now();
        mqtt.Publish("glint/bench/slide", SlideText(lit));
        if (!pixel.WaitLit(lit, kWaitMs)) return Fail("an MQTT slide never showed");
        mqttFloor.push_back(Ms(SteadyClock::now() - t0));
    }

    QWebSocket ws;
    std::optional<SteadyClock::time_point> seen;
    bool wanted = lit;
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject panel =
            QJsonDocument::fromJson(text.toUtf8()).object().value("panel").toObject();
        const QString column = panel.value("columns").toArray().at(24).toString();
        if (!column.isEmpty() && (column == QLatin1String("ffffffff")) == wanted && !seen)
            seen = SteadyClock::now();
    });
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(board.web)));
    request.setRawHeader("Authorization", QByteArray("Bearer ") + glint::bench::kBenchPassword);
    ws.open(request);
    for (t.restart(); ws.state() != QAbstractSocket::ConnectedState;) {
        if (t.elapsed() > kWaitMs) return Fail("the mirror never opened");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    glint::bench::Pump(200);  // the mirror's first message: the panel as it is
    glint::FrameReader reader;
    for (int i = 0; i < 2 * rounds; ++i, lit = !lit) {
        wanted = lit;
        seen.reset();
        const auto frame =
            glint::EncodeFrame(std::string(glint::kTagSlide) + SlideText(lit).toStdString());
        const auto t0 = SteadyClock::now();
        tcp.write(frame->data(), qint64(frame->size()));
        tcp.flush();
        std::optional<double> okMs;
        while (!okMs || !seen) {
            if (Ms(SteadyClock::now() - t0) > kWaitMs)
                return Fail("a mirror message or an ok never came");
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!okMs && (tcp.bytesAvailable() > 0 || tcp.waitForReadyRead(0))) {
                const QByteArray bytes = tcp.readAll();
                std::vector<std::string> replies;
                reader.Feed(std::string_view(bytes.constData(), size_t(bytes.size())), replies);
                if (!replies.empty()) okMs = Ms(SteadyClock::now() - t0);
            }
        }
        mirror.push_back(Ms(*seen - t0));
        mirrorFloor.push_back(*okMs);
    }
    ws.close();

    // Normal mode: notifications over the running programme.
    mqtt.Publish("glint/bench/mode", "normal");
    for (t.restart();;) {
        if (t.elapsed() > kWaitMs) return Fail("the board's web remote never told normal mode");
        Http probe;
        QByteArray state;
        if (probe.Connect(board.web)) {
            probe.Send("GET", "/api/state");
            if (probe.Answer(&state) == 200 &&
                QJsonDocument::fromJson(state).object().value("mode").toString() ==
                    QLatin1String("normal"))
                break;
        }
        glint::bench::Pump(50);
    }
    if (!pixel.WaitLit(false, kWaitMs)) return Fail("the probed dot is lit under the programme");
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = SteadyClock::now();
        mqtt.Publish("glint/bench/notify", NotifyJson("m"));
        if (!pixel.WaitLit(true, kWaitMs)) return Fail("an MQTT notification never showed");
        mqttNotify.push_back(Ms(SteadyClock::now() - t0));
        mqtt.Publish("glint/bench/dismiss", R"({"id":"m"})");
        if (!pixel.WaitLit(false, kWaitMs)) return Fail("an MQTT notification was never dismissed");
    }
    Http web;
    if (!web.Connect(board.web)) return Fail("no web connection in normal mode");
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = SteadyClock::now();
        web.Send("POST", "/api/notify", NotifyJson("w"));
        if (!pixel.WaitLit(true, kWaitMs)) return Fail("a web notification never showed");
        webNotify.push_back(Ms(SteadyClock::now() - t0));
        if (web.Answer() / 100 != 2) return Fail("a web notification was refused");
        web.Send("DELETE", "/api/notify/w");
        if (!pixel.WaitLit(false, kWaitMs)) return Fail("a web notification was never dismissed");
        if (web.Answer() / 100 != 2) return Fail("a dismissal was refused");
    }

    const std::pair<const char*, const std::vector<double>*> rows[] = {
        {"web_notify", &webNotify}, {"web_floor", &webFloor}, {"mqtt_notify", &mqttNotify},
        {"mqtt_floor", &mqttFloor}, {"mirror", &mirror},      {"mirror_floor", &mirrorFloor}};
    for (const auto& [name, samples] : rows) {
        const auto [median, p99] = glint::bench::MedianP99(*samples);
        std::printf("%s_median_ms=%.2f %s_p99_ms=%.2f ", name, median, name, p99);
    }
    std::printf("\n");
    return 0;
}
