// SPDX-License-Identifier: MIT
// The batch on real loopback sockets: whatever it groups into one message,
// each receiver gets exactly the datagrams queued for it, in order, also
// when the system refuses a segmented message.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "datagram_batch.h"

namespace glint {
namespace {

struct Receiver {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    UdpAddress address;
    Receiver() {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in), 0);
        socklen_t length = sizeof in;
        getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length);
        address = UdpAddressV4(INADDR_LOOPBACK, ntohs(in.sin_port));
    }
    ~Receiver() { close(fd); }
    // The datagrams that came: `count` of them, or what came within a second,
    // and any more that follow at once.
    std::vector<std::vector<uint8_t>> Take(size_t count) {
        std::vector<std::vector<uint8_t>> got;
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, got.size() < count ? 1000 : 20) == 1) {
            std::vector<uint8_t> d(65536);
            const ssize_t n = recv(fd, d.data(), d.size(), 0);
            if (n < 0) break;
            d.resize(size_t(n));
            got.push_back(std::move(d));
        }
        return got;
    }
};

struct Datagram {
    int receiver;   // 0 or 1
    int sender;     // as Add is told
    size_t header;  // bytes of the first piece
    size_t body;    // bytes of the second (0: none)
};

struct Case {
    const char* name;
    std::vector<Datagram> datagrams;
    bool segments;  // some neighbours qualify for one segmented message
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DatagramBatchTable : public testing::TestWithParam<Case> {};

// Bytes that tell every datagram and every position apart.
std::vector<uint8_t> Bytes(size_t count, size_t datagram, size_t piece) {
    std::vector<uint8_t> b(count);
    for (size_t i = 0; i < count; ++i) b[i] = uint8_t(datagram * 31 + piece * 7 + i);
    return b;
}

TEST_P(DatagramBatchTable, EachReceiverGetsItsDatagramsAsQueued) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "segmenting refused" : "segmenting allowed");
        Receiver rx[2];
        DatagramBatch batch;
        // A socket that may not leave out checksums can send no segmented
        // message: the kernel refuses it, as it does on a path that cannot cut.
        const int on = 1;
        if (refused) {
            ASSERT_EQ(setsockopt(batch.Socket(AF_INET), SOL_SOCKET, SO_NO_CHECK, &on, sizeof on),
                      0);
        }

        const std::vector<Datagram>& queued = GetParam().datagrams;
        std::vector<std::vector<uint8_t>> pieces;
        std::vector<std::vector<uint8_t>> expected[2];
        for (size_t i = 0; i < queued.size(); ++i) {
            const Datagram& d = queued[i];
            pieces.push_back(Bytes(d.header, i, 0));
            pieces.push_back(Bytes(d.body, i, 1));
            std::vector<uint8_t> whole = pieces[2 * i];
            whole.insert(whole.end(), pieces[2 * i + 1].begin(), pieces[2 * i + 1].end());
            expected[d.receiver].push_back(whole);
        }
        // Twice: after a refusal, the second batch goes one by one at once.
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < queued.size(); ++i)
                ASSERT_TRUE(batch.Add(rx[queued[i].receiver].address, queued[i].sender,
                                      pieces[2 * i].data(), pieces[2 * i].size(),
                                      pieces[2 * i + 1].data(), pieces[2 * i + 1].size()));
            batch.Send();
            for (int sender = 0; sender < DatagramBatch::kMaxSenders; ++sender)
                EXPECT_EQ(batch.Error(sender), 0);
            for (int r = 0; r < 2; ++r)
                EXPECT_EQ(rx[r].Take(expected[r].size()), expected[r]) << "receiver " << r;
#if defined(__linux__)
            // One call, but for the refused segmented message and its retry.
            EXPECT_EQ(batch.Calls(), refused && round == 0 && GetParam().segments ? 2 : 1);
#endif
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Batches, DatagramBatchTable,
    testing::Values(
        // What the LED sender queues: a DDP frame's four packets, then a picture.
        Case{"LedFrame",
             {{0, 0, 10, 1440},
              {0, 0, 10, 1440},
              {0, 0, 10, 1440},
              {0, 0, 10, 288},
              {1, 1, 13, 4608}},
             true},
        Case{"HeadersOnly", {{0, 0, 50, 0}, {0, 0, 50, 0}, {0, 0, 50, 0}}, true},
        Case{"ALongerLastGoesAlone", {{0, 0, 100, 0}, {0, 0, 100, 0}, {0, 0, 150, 0}}, true},
        Case{"AShorterOneEndsTheRun", {{0, 0, 100, 0}, {0, 0, 60, 0}, {0, 0, 100, 0}}, true},
        Case{"AnotherAddressBetween", {{0, 0, 100, 0}, {1, 0, 100, 0}, {0, 0, 100, 0}}, false},
        Case{"TwoSendersToOneAddress", {{0, 0, 100, 0}, {0, 1, 100, 0}}, false},
        Case{"EmptyDatagrams", {{0, 0, 0, 0}, {0, 0, 0, 0}}, false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glint
