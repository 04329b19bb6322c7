// SPDX-License-Identifier: MIT
// Reads the bytes of one HTTP connection before the HTTP server does, the way
// Qt 6's HTTP server reads them (request line and header block ended by LF or
// CRLF, blank lines before a request skipped, folded header lines, the first
// Content-Length), so that both always agree on where each request's body
// starts and how long it is. Qt's server keeps a whole request in memory
// before any handler sees it; the guard stops a connection before that
// happens with more than a request's limit, and hands over each head so that
// a request without the password is answered before its body is read.
// Requests follow one another (keep-alive, pipelining).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glint {

// A route's body limit unless it names its own; none takes more than kMaxAnyRequestBody
// (an animation upload), and the guard refuses anything over that at once.
inline constexpr size_t kMaxRequestBody = 16 * 1024;
inline constexpr size_t kMaxAnyRequestBody = size_t{1} << 20;
inline constexpr size_t kMaxRequestHead = 16 * 1024;  // request line and header block

// One request's head as the HTTP server reads it.
struct RequestHead {
    std::string method;  // as sent ("GET", "POST" ...)
    std::string target;  // the request target as sent
    // Names as sent; values without the white space around them, a folded
    // line joined to the one before with a space.
    std::vector<std::pair<std::string, std::string>> fields;
    size_t length = 0;     // body bytes that follow
    size_t bodyStart = 0;  // where the body starts in the connection's stream

    // Every value of a field (name in any case), in order.
    std::vector<std::string> Values(std::string_view name) const;
    // The values joined by separator; empty when absent.
    std::string Value(std::string_view name, std::string_view separator = ", ") const;
    // The target's path as the HTTP server reads it (decoded, no query).
    std::string Path() const;
};

class RequestGuard {
public:
    enum class Verdict {
        Pass,            // all bytes read; go on
        Head,            // a head is complete: Head() tells it; the rest of the bytes follow
        BodyTooLarge,    // Content-Length over kMaxAnyRequestBody (answer 413)
        HeadTooLarge,    // request line and headers over kMaxRequestHead (answer 431)
        LengthRequired,  // a Transfer-Encoding instead of a length (answer 411)
        BadRequest,      // a head the server would not read as sent (answer 400)
    };

    // Reads from the front of bytes, which keeps what is left: up to the end
    // of the next head (Head), to the end (Pass), or up to a fault, which
    // stays the verdict for every later call.
    Verdict Feed(std::string_view& bytes);
    const RequestHead& Head() const { return head_; }
    // Bytes of the stream read so far.
    size_t Offset() const { return offset_; }
    // True while a request has begun (a byte of it or blank lines before it)
    // and its last byte has not come.
    bool Pending() const { return pending_; }
    // Where the last whole request ended in the stream (0: none yet).
    size_t Completed() const { return completed_; }

private:
    enum class State { RequestLine, Header, Body };
    Verdict HeadComplete();

    Verdict verdict_ = Verdict::Pass;
    State state_ = State::RequestLine;
    std::string line_;      // the request line so far
    std::string fragment_;  // the header block so far
    size_t bodyLeft_ = 0;
    size_t offset_ = 0;
    bool pending_ = false;
    size_t completed_ = 0;
    RequestHead head_;
};

// A header block read as Qt's parser reads it (the block after the request
// line, up to and with its ending blank line); false when it refuses it, in
// which case Qt goes on as if the request had no headers at all.
bool ParseHeaderBlock(std::string_view block,
                      std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace glint
