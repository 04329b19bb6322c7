// SPDX-License-Identifier: MIT
// The guard in front of the HTTP server: where it finds each request's body,
// what it lets through and where it stops a connection, whatever way the
// bytes are cut. (fuzz/fuzz_request_guard.cpp holds it against Qt's own
// server for any bytes.)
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
    Verdict verdict;                  // the last one, after every head
    std::vector<std::string> bodies;  // the body of each head given, in order
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

std::string PrintName(const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; }

std::string Post(size_t length, const std::string& extra = {}) {
    return "POST /api/comment HTTP/1.1\r\nHost: x\r\n" + extra +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n" + std::string(length, 'b');
}

class RequestGuardTable : public ::testing::TestWithParam<GuardCase> {};

// Whole, byte by byte, and in chunks of 7: the reading must not depend on the cuts.
TEST_P(RequestGuardTable, FindsTheSameBodiesHoweverTheBytesArrive) {
    const GuardCase& c = GetParam();
    for (const size_t chunk : {c.stream.size(), size_t(1), size_t(7)}) {
        RequestGuard guard;
        Verdict verdict = Verdict::Pass;
        std::vector<RequestHead> heads;
        for (size_t i = 0;
             i < c.stream.size() && (verdict == Verdict::Pass || verdict == Verdict::Head);
             i += chunk) {
            std::string_view part = std::string_view(c.stream).substr(i, chunk);
            while ((verdict = guard.Feed(part)) == Verdict::Head) heads.push_back(guard.Head());
        }
        EXPECT_EQ(verdict, c.verdict) << "chunks of " << chunk;
        std::vector<std::string> bodies;
        for (const RequestHead& h : heads) bodies.push_back(c.stream.substr(h.bodyStart, h.length));
        EXPECT_EQ(bodies, c.bodies) << "chunks of " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, RequestGuardTable,
    ::testing::Values(
        GuardCase{"GetWithoutBody", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", Verdict::Pass, {""}},
        GuardCase{"BodyAtTheLimit",
                  Post(kMaxAnyRequestBody),
                  Verdict::Pass,
                  {std::string(kMaxAnyRequestBody, 'b')}},
        GuardCase{"BodyOneOverTheLimit", Post(kMaxAnyRequestBody + 1), Verdict::BodyTooLarge, {}},
        GuardCase{"HundredMegabytesAnnounced",
                  "POST / HTTP/1.1\r\ncontent-length: 104857600\r\n\r\nxxxx",
                  Verdict::BodyTooLarge,
                  {}},
        // Qt ends a line at a bare LF too: the length must not hide behind one.
        GuardCase{"BareLineFeeds",
                  "POST /api/comment HTTP/1.1\nContent-Length: 104857600\n\n",
                  Verdict::BodyTooLarge,
                  {}},
        GuardCase{"LineFeedThenCrLf",
                  "POST / HTTP/1.1\r\nContent-Length: 5\n\r\nhelloGET / HTTP/1.1\n\n",
                  Verdict::Pass,
                  {"hello", ""}},
        GuardCase{"FoldedLength",
                  "POST / HTTP/1.1\r\nContent-Length:\r\n  3\r\n\r\nabc",
                  Verdict::Pass,
                  {"abc"}},
        GuardCase{"FoldedLengthTooLarge",
                  "POST / HTTP/1.1\r\nX: a\r\nCONTENT-length:\r\n\t9999999\r\n\r\n",
                  Verdict::BodyTooLarge,
                  {}},
        GuardCase{
            "BlankLinesBeforeARequest", "\r\n\n \tGET / HTTP/1.1\r\n\r\n", Verdict::Pass, {""}},
        // A body's bytes are not read as the next request's head, however they look.
        GuardCase{
            "BodyLookingLikeAHead",
            Post(0) + "POST / HTTP/1.1\r\nContent-Length: 20\r\n\r\nGET / HTTP/1.1\r\n\r\n\r\n",
            Verdict::Pass,
            {"", "GET / HTTP/1.1\r\n\r\n\r\n"}},
        GuardCase{"KeepAliveSecondRequestTooLarge",
                  Post(10) + Post(kMaxAnyRequestBody + 1),
                  Verdict::BodyTooLarge,
                  {std::string(10, 'b')}},
        GuardCase{"Chunked",
                  "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
                  Verdict::LengthRequired,
                  {}},
        GuardCase{"LengthNotANumber",
                  "POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n",
                  Verdict::BadRequest,
                  {}},
        GuardCase{"TwoLengths",
                  "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx",
                  Verdict::BadRequest,
                  {}},
        // Qt drops a block with a bad field name whole, length and all.
        GuardCase{"SpaceBeforeTheColon",
                  "POST / HTTP/1.1\r\nContent-Length : 5\r\n\r\nhello",
                  Verdict::BadRequest,
                  {}},
        GuardCase{"NotARequestLine", "GET /\r\n\r\n", Verdict::BadRequest, {}},
        GuardCase{"HeadWithoutEnd",
                  "GET / HTTP/1.1\r\nX: " + std::string(kMaxRequestHead, 'h'),
                  Verdict::HeadTooLarge,
                  {}},
        GuardCase{"RequestLineWithoutEnd",
                  "GET /" + std::string(kMaxRequestHead, 'p'),
                  Verdict::HeadTooLarge,
                  {}}),
    PrintName);

TEST(RequestGuard, TellsEachHeadsFieldsAndPathAsTheServerReadsThem) {
    RequestGuard guard;
    std::string_view stream =
        "GET /%77s?x=1 HTTP/1.1\r\nCookie: a=1\r\nupgrade: websocket\r\ncookie: "
        "glint_session=abc\r\n"
        "Authorization:  Bearer  pw \r\nX-Long: one\r\n two\r\n\r\n";
    ASSERT_EQ(guard.Feed(stream), Verdict::Head);
    EXPECT_TRUE(stream.empty());
    const RequestHead& head = guard.Head();
    EXPECT_EQ(head.method, "GET");
    EXPECT_EQ(head.Path(), "/ws");
    EXPECT_EQ(head.Value("COOKIE", "; "), "a=1; glint_session=abc");
    EXPECT_EQ(head.Value("authorization"), "Bearer  pw");
    EXPECT_EQ(head.Value("x-long"), "one two");
    EXPECT_EQ(head.Value("origin"), "");
    EXPECT_FALSE(guard.Pending());
    // Once stopped, it stays so.
    std::string_view bad = "GET /\r\n\r\nGET / HTTP/1.1\r\n\r\n";
    EXPECT_EQ(guard.Feed(bad), Verdict::BadRequest);
    std::string_view more = "GET / HTTP/1.1\r\n\r\n";
    EXPECT_EQ(guard.Feed(more), Verdict::BadRequest);
}

}  // namespace
