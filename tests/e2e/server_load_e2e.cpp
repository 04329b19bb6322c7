// SPDX-License-Identifier: MIT
// Server mode under load and abuse, over loopback: thousands of commands that
// are answered at once on one connection; hundreds of short connections, some
// gone before their reply, some leaving half a frame behind; oversized,
// zero-length and random frames. Afterwards the board still shows a slide
// exactly and answers it, and its resident memory has not grown. The client
// never holds more than one connection open, so the test does not depend on
// how many connections the board serves at once.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <cstdio>
#include <string>

#include "bmp48.h"
#include "e2e_support.h"
#include "protocol.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr int kWait = 15000;
constexpr int kCommands = 3000;
constexpr int kInFlight = 8;  // far inside the board's command queue
constexpr int kCycles = 450;
constexpr long kMaxGrowthKb = 2048;

// A picture that differs with seed in every column.
ScreenWords Pattern(uint32_t seed) {
    ScreenWords s{};
    for (uint32_t c = 0; c < 48; ++c) s[c] = (0x9E3779B9u * (c + 1) ^ seed * 0x85EBCA6Bu) | 1u;
    return s;
}

std::string Slide(const ScreenWords& s) { return std::string(kTagSlide) + EncodeSlide(s); }

QByteArray Framed(const std::string& text) {
    auto frame = EncodeFrame(text);
    return frame ? QByteArray(frame->data(), qsizetype(frame->size())) : QByteArray();
}

class Random {
public:
    uint32_t Next() { return x_ = x_ * 1664525u + 1013904223u; }
    uint32_t Below(uint32_t n) { return (Next() >> 8) % n; }
    QByteArray Bytes(int n) {
        QByteArray b(n, '\0');
        for (char& ch : b) ch = char(Next() >> 24);
        return b;
    }

private:
    uint32_t x_ = 5800;
};

class ServerLoad : public ::testing::Test {
protected:
    void SetUp() override {
        port = FreePort();
        ASSERT_TRUE(StartServerModeBoard(ws, board, port));
    }

    // Commands answered at once, kInFlight of them on the way at any time;
    // every one must be answered "ok", in order.
    void ManyCommandsOnOneConnection(int count) {
        const std::string commands[] = {
            Slide(Pattern(1)),
            std::string(kTagSlide) + std::string(384, 'F'),  // not lowercase: changes nothing
            Slide(Pattern(2)),
            std::string(kTagSplitFixed) + "abc",  // too short: changes nothing
            "zzzzzzzz",                           // unknown tag
        };
        WireClient client;
        ASSERT_TRUE(client.Connect(port));
        int sent = 0, answered = 0;
        while (answered < count) {
            while (sent < count && sent - answered < kInFlight)
                ASSERT_TRUE(client.SendFrame(commands[sent++ % std::size(commands)]));
            std::string reply;
            ASSERT_TRUE(client.Receive(reply, kWait)) << "no reply to command " << answered;
            ASSERT_EQ(reply, "ok") << answered;
            ++answered;
        }
        EXPECT_TRUE(client.Drain(100).empty());
        client.Close();
    }

    // One short connection of the kind picked by n; the socket is gone on return.
    void OneCycle(int n, Random& random) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(port));
        ASSERT_TRUE(s.waitForConnected(kWait)) << "cycle " << n;
        auto send = [&](const QByteArray& bytes) {
            s.write(bytes);
            s.waitForBytesWritten(kWait);
        };
        auto expectOks = [&](int count) {
            FrameReader reader;
            std::vector<std::string> replies;
            QElapsedTimer t;
            t.start();
            while (int(replies.size()) < count && t.elapsed() < kWait) {
                if (s.bytesAvailable() == 0 && !s.waitForReadyRead(kWait - int(t.elapsed()))) break;
                const QByteArray bytes = s.readAll();
                reader.Feed(std::string_view(bytes.constData(), size_t(bytes.size())), replies);
            }
            ASSERT_EQ(int(replies.size()), count) << "cycle " << n;
            for (const auto& r : replies) EXPECT_EQ(r, "ok") << "cycle " << n;
        };
        const QByteArray slide = Framed(Slide(Pattern(3 + n % 2)));
        switch (n % 9) {
            case 0:  // a plain command and its reply
                send(slide);
                expectOks(1);
                break;
            case 1:  // gone before the reply
                send(slide);
                break;
            case 2:  // half a frame, then gone
                send(slide.left(slide.size() / 2));
                break;
            case 3:  // half a header, then gone
                send(slide.left(1));
                break;
            case 4:  // nothing at all
                break;
            case 5: {  // a frame longer than the board's buffer: it hangs up
                send(QByteArray("\x04\x01", 2) + random.Bytes(1025));
                QElapsedTimer t;
                t.start();
                while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < kWait)
                    s.waitForReadyRead(200);
                EXPECT_NE(s.state(), QAbstractSocket::ConnectedState) << "cycle " << n;
                EXPECT_TRUE(s.readAll().isEmpty()) << "cycle " << n;
                break;
            }
            case 6:  // zero-length frames around one command: one reply
                send(QByteArray(4, '\0') + Framed("zzzzzzzz") + QByteArray(2, '\0'));
                expectOks(1);
                break;
            case 7: {  // random frames with a tag that is no command: one reply each
                const int frames = 1 + int(random.Below(4));
                QByteArray bytes;
                for (int f = 0; f < frames; ++f) {
                    QByteArray text = random.Bytes(int(random.Below(kMaxFrameText)));
                    text.prepend('R');
                    bytes += Framed(text.toStdString());
                }
                send(bytes);
                expectOks(frames);
                break;
            }
            default:  // raw noise, then gone
                send(random.Bytes(1 + int(random.Below(3000))));
                break;
        }
        s.abort();
    }

    void ManyShortConnections(int count) {
        Random random;
        for (int n = 0; n < count; ++n) ASSERT_NO_FATAL_FAILURE(OneCycle(n, random));
    }

    Workspace ws;
    int port = 0;
    BoardProcess board{ws};
};

}  // namespace

TEST_F(ServerLoad, ManyCommandsAndBadClientsLeaveTheBoardServingWithoutGrowing) {
    const qint64 pid = board.Process().processId();
    // A smaller round first, so that what the board keeps for good (fonts,
    // paint buffers, the allocator's pools) is in place before measuring.
    ASSERT_NO_FATAL_FAILURE(ManyCommandsOnOneConnection(kCommands / 10));
    ASSERT_NO_FATAL_FAILURE(ManyShortConnections(kCycles / 10));
    const long before = ResidentKb(pid);
    ASSERT_GT(before, 0);

    QElapsedTimer t;
    t.start();
    ASSERT_NO_FATAL_FAILURE(ManyCommandsOnOneConnection(kCommands));
    const double commandSeconds = t.elapsed() / 1000.0;
    t.restart();
    ASSERT_NO_FATAL_FAILURE(ManyShortConnections(kCycles));
    const double cycleSeconds = t.elapsed() / 1000.0;

    const ScreenWords last = Pattern(77);
    WireClient client;
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.SendFrame(Slide(last)));
    std::string reply;
    ASSERT_TRUE(client.Receive(reply, kWait));
    EXPECT_EQ(reply, "ok");
    PanelDots seen{};
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return d == PanelDotsOf(last); }, kLitColour,
                            kBackgroundColour, kWait, &seen))
        << DotsToText(seen);
    EXPECT_TRUE(board.IsRunning());

    const long after = ResidentKb(pid);
    std::printf(
        "%d commands in %.2f s (%.0f per second); %d connections in %.2f s; "
        "board RSS %ld kB before, %ld kB after\n",
        kCommands, commandSeconds, kCommands / commandSeconds, kCycles, cycleSeconds, before,
        after);
    RecordProperty("commands_per_second", int(kCommands / commandSeconds));
    RecordProperty("rss_before_kb", int(before));
    RecordProperty("rss_after_kb", int(after));
    // Under AddressSanitizer freed memory waits in quarantine and RSS only
    // grows; there the sanitizer itself looks for leaks and bad accesses.
    if (!kAddressSanitizer) {
        EXPECT_LT(after - before, kMaxGrowthKb);
    }
}
