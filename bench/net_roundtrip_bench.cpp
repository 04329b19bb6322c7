// SPDX-License-Identifier: MIT
// Round trip of an immediately answered command over loopback: a CConnectSocket
// sends a slide (the largest regular command), a CListenSocket in the same
// process answers "ok" at once. Reports median and 99th percentile per send.
// The second case writes header and text apart with Nagle left on, the way a
// naive sender would, to show what the single write and low delay save.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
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
                         [this](quint64 connection, const QByteArray&) {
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
                     [&](CConnectSocket*, bool ok) { connected = ok; });
    QObject::connect(&client, &CConnectSocket::Received,
                     [&](CConnectSocket*, const QByteArray&) { replied = true; });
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

// The floor: the same bytes over loopback TCP between two plain blocking
// sockets, the answer written by a thread that does nothing else.
void BM_PlainSocketPingPong(benchmark::State& state) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    const int server = ::accept(listener, nullptr, nullptr);
    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    const std::string text = SlideText();
    const size_t frame = text.size() + 3;  // header, text, terminator
    std::thread echo([&] {
        std::vector<char> buf(frame);
        for (;;) {
            size_t got = 0;
            while (got < frame) {
                const ssize_t n = ::read(server, buf.data() + got, frame - got);
                if (n <= 0) return;
                got += size_t(n);
            }
            const char ok[5] = {0, 3, 'o', 'k', 0};
            if (::write(server, ok, sizeof ok) != sizeof ok) return;
        }
    });
    std::vector<char> out(frame, 0), in(5);
    std::copy(text.begin(), text.end(), out.begin() + 2);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (::write(client, out.data(), frame) != ssize_t(frame)) break;
        size_t got = 0;
        while (got < in.size()) {
            const ssize_t n = ::read(client, in.data() + got, in.size() - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count() * 1e6);
    }
    ::shutdown(client, SHUT_RDWR);
    echo.join();
    ::close(client);
    ::close(server);
    ::close(listener);
    ReportPercentiles(state, samples);
}
BENCHMARK(BM_PlainSocketPingPong)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
