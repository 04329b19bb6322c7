// Round trip of an immediately answered command over loopback: a CConnectSocket
// sends a slide (the largest regular command), a CListenSocket in the same
// process answers "ok" at once. Reports median and 99th percentile per send.
// The second case writes header and text apart with Nagle left on, the way a
// naive sender would, to show what the single write and low delay save.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "connect_socket.h"
#include "listen_socket.h"
#include "protocol.h"

using namespace glint;

namespace {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "bench_net_roundtrip";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

void PumpUntil(const bool& done) {
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::string SlideText() {
    ScreenWords screen{};
    for (size_t c = 0; c < screen.size(); ++c) screen[c] = 0x80000001u >> (c % 16);
    return EncodeCommand(CommandKind::Slide, EncodeSlide(screen));
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& microseconds) {
    if (microseconds.empty()) return;
    std::sort(microseconds.begin(), microseconds.end());
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    state.counters["p99_us"] = microseconds[microseconds.size() * 99 / 100];
}

// A listener that answers every command "ok" on its own connection.
struct OkServer {
    OkServer() {
        listener.StartListening(0);
        QObject::connect(&listener, &CListenSocket::Received,
                         [this](int, quint64 connection, const QByteArray&) {
                             listener.SendText(connection, kReplyOk);
                         });
    }
    CListenSocket listener;
};

void BM_RoundTrip(benchmark::State& state) {
    EnsureApp();
    OkServer server;
    CConnectSocket client;
    bool connected = false, replied = false;
    QObject::connect(&client, &CConnectSocket::ConnectFinished,
                     [&](int, bool ok) { connected = ok; });
    QObject::connect(&client, &CConnectSocket::Received,
                     [&](int, const QByteArray&) { replied = true; });
    client.ConnectServer(server.listener.Port(), "127.0.0.1");
    PumpUntil(connected);

    const std::string text = SlideText();
    std::vector<double> samples;
    for (auto _ : state) {
        replied = false;
        const auto start = std::chrono::steady_clock::now();
        client.SendText(text);
        PumpUntil(replied);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count() * 1e6);
    }
    ReportPercentiles(state, samples);
}
BENCHMARK(BM_RoundTrip)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_RoundTripSplitWritesNagleOn(benchmark::State& state) {
    EnsureApp();
    OkServer server;
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server.listener.Port()));
    client.waitForConnected();
    client.setSocketOption(QAbstractSocket::LowDelayOption, 0);
    bool replied = false;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] {
        client.readAll();
        replied = true;
    });

    const std::string text = SlideText();
    const unsigned length = static_cast<unsigned>(text.size() + 1);
    const char header[2] = {static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    std::vector<double> samples;
    for (auto _ : state) {
        replied = false;
        const auto start = std::chrono::steady_clock::now();
        client.write(header, 2);
        client.flush();
        client.write(text.c_str(), static_cast<qint64>(length));
        client.flush();
        PumpUntil(replied);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count() * 1e6);
    }
    ReportPercentiles(state, samples);
}
BENCHMARK(BM_RoundTripSplitWritesNagleOn)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
