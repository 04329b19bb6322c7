// SPDX-License-Identifier: MIT
// What the real Glint_board maps: libmosquitto, and the TLS libraries it pulls
// in, only once the board joins an MQTT fleet.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "e2e_support.h"
#include "protocol.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

constexpr int kWaitMs = 10000;

bool MapsMosquitto(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libmosquitto");
}

TEST(LoadedLibraries, MosquittoIsMappedOnlyWhenTheBoardJoinsAFleet) {
    const struct {
        const char* name;
        QStringList args;
        bool mapped;
    } cases[] = {
        {"no fleet", {}, false},
        // Nobody listens on port 1: the client still starts and retries.
        {"--mqtt", {"--mqtt", "127.0.0.1:1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        BoardProcess board(ws);
        board.SetEnvironment("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
        const int port = FreePort();
        ASSERT_TRUE(StartServerModeBoard(ws, board, port, {}, c.args + QStringList{"--headless"}));
        // A reply means the board's event loop runs, so its start (and the
        // fleet's, when asked) is over.
        WireClient client;
        ASSERT_TRUE(client.Connect(port));
        ASSERT_TRUE(client.SendFrame(std::string(kTagSlide) + EncodeSlide(ScreenWords{})));
        std::string reply;
        ASSERT_TRUE(client.Receive(reply, kWaitMs));
        EXPECT_EQ(MapsMosquitto(board.Pid()), c.mapped);
    }
}

}  // namespace
