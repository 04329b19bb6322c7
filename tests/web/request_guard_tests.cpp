// SPDX-License-Identifier: MIT
// The guard in front of the HTTP server: what it lets through and where it
// stops a connection, whatever way the bytes are cut.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "request_guard.h"

using namespace glint;
using Verdict = RequestGuard::Verdict;

namespace {

struct GuardCase {
    std::string name;
    std::string stream;
    Verdict verdict;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

std::string PrintName(const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; }

std::string Post(size_t length, const std::string& extra = {}) {
    return "POST /api/comment HTTP/1.1\r\nHost: x\r\n" + extra +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n" + std::string(length, 'b');
}

class RequestGuardTable : public ::testing::TestWithParam<GuardCase> {};

// Whole, byte by byte, and in chunks of 7: the verdict must not depend on the cuts.
TEST_P(RequestGuardTable, GivesTheSameVerdictHoweverTheBytesArrive) {
    const GuardCase& c = GetParam();
    for (const size_t chunk : {c.stream.size(), size_t(1), size_t(7)}) {
        RequestGuard guard;
        Verdict verdict = Verdict::Pass;
        for (size_t i = 0; i < c.stream.size() && verdict == Verdict::Pass; i += chunk)
            verdict = guard.Feed(std::string_view(c.stream).substr(i, chunk));
        EXPECT_EQ(verdict, c.verdict) << "chunks of " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, RequestGuardTable,
    ::testing::Values(
        GuardCase{"GetWithoutBody", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", Verdict::Pass},
        GuardCase{"BodyAtTheLimit", Post(kMaxRequestBody), Verdict::Pass},
        GuardCase{"BodyOneOverTheLimit", Post(kMaxRequestBody + 1), Verdict::BodyTooLarge},
        GuardCase{"HundredMegabytesAnnounced",
                  "POST / HTTP/1.1\r\ncontent-length: 104857600\r\n\r\nxxxx",
                  Verdict::BodyTooLarge},
        // A body's bytes are not read as the next request's head, however they look.
        GuardCase{
            "BodyLookingLikeAHead",
            Post(0) + "POST / HTTP/1.1\r\nContent-Length: 20\r\n\r\nGET / HTTP/1.1\r\n\r\n\r\n",
            Verdict::Pass},
        GuardCase{"KeepAliveSecondRequestTooLarge", Post(10) + Post(kMaxRequestBody + 1),
                  Verdict::BodyTooLarge},
        GuardCase{"Chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
                  Verdict::LengthRequired},
        GuardCase{"LengthNotANumber", "POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n",
                  Verdict::BadRequest},
        GuardCase{"TwoLengths",
                  "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx",
                  Verdict::BadRequest},
        GuardCase{"HeadWithoutEnd", "GET / HTTP/1.1\r\nX: " + std::string(kMaxRequestHead, 'h'),
                  Verdict::HeadTooLarge},
        GuardCase{"WebSocketUpgrade",
                  "GET /ws HTTP/1.1\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\n\r\n",
                  Verdict::Upgraded}),
    PrintName);

TEST(RequestGuard, KeepsTheUpgradeHeadForItsCredentials) {
    RequestGuard guard;
    const std::string head =
        "GET /ws HTTP/1.1\r\nCookie: a=1\r\nupgrade: websocket\r\ncookie: glint_session=abc\r\n"
        "Authorization:  Bearer  pw \r\n\r\n";
    ASSERT_EQ(guard.Feed(head), Verdict::Upgraded);
    EXPECT_EQ(HeaderValue(guard.UpgradeHead(), "COOKIE"), "a=1; glint_session=abc");
    EXPECT_EQ(HeaderValue(guard.UpgradeHead(), "authorization"), "Bearer  pw");
    EXPECT_EQ(HeaderValue(guard.UpgradeHead(), "origin"), "");
    // Once stopped, it stays so.
    EXPECT_EQ(guard.Feed("GET / HTTP/1.1\r\n\r\n"), Verdict::Upgraded);
}

}  // namespace
