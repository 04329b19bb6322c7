// SPDX-License-Identifier: MIT
// Watches the bytes of one HTTP connection before the HTTP server reads them,
// so that no client, with or without the password, makes the board hold more
// than a request's limit: Qt's HTTP server keeps a whole request in memory
// before any handler sees it. Requests are followed one after another (keep-
// alive); a WebSocket upgrade ends the watch (the WebSocket has its own limits).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glint {

inline constexpr size_t kMaxRequestBody = 16 * 1024;
inline constexpr size_t kMaxRequestHead = 16 * 1024;  // request line and headers

class RequestGuard {
public:
    enum class Verdict {
        Pass,            // go on reading
        BodyTooLarge,    // Content-Length over kMaxRequestBody (answer 413)
        HeadTooLarge,    // headers over kMaxRequestHead (answer 431)
        LengthRequired,  // a body without Content-Length (chunked): answer 411
        BadRequest,      // a Content-Length that is not a number
        Upgraded,        // a WebSocket upgrade: stop watching this connection
    };

    // The next bytes of the connection, in order. Once a verdict other than
    // Pass is given, it stays.
    Verdict Feed(std::string_view bytes);
    // After Upgraded: the upgrade request's head, for its credentials.
    const std::string& UpgradeHead() const { return upgradeHead_; }

private:
    Verdict HeadComplete();

    Verdict verdict_ = Verdict::Pass;
    std::string head_;      // the current request's head so far
    size_t bodyLeft_ = 0;   // body bytes of the current request still to come
    std::string upgradeHead_;
};

// The value of a header in a request head (name in any case, value trimmed);
// several lines of the same name are joined with "; " (as cookies are). Empty
// when absent.
std::string HeaderValue(std::string_view head, std::string_view name);

}  // namespace glint
