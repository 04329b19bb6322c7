// SPDX-License-Identifier: MIT
#include "request_guard.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace glint {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

RequestGuard::Verdict RequestGuard::Feed(std::string_view bytes) {
    while (verdict_ == Verdict::Pass && !bytes.empty()) {
        if (bodyLeft_ > 0) {
            const size_t take = std::min(bodyLeft_, bytes.size());
            bodyLeft_ -= take;
            bytes.remove_prefix(take);
            continue;
        }
        // Up to the end of the head only: the body, or the next request, may follow at once.
        const size_t before = head_.size();
        const size_t room = before < kMaxRequestHead + 4 ? kMaxRequestHead + 4 - before : 0;
        head_.append(bytes.substr(0, room));
        const size_t end = head_.find("\r\n\r\n", before >= 3 ? before - 3 : 0);
        if (end == std::string::npos) {
            if (head_.size() > kMaxRequestHead) verdict_ = Verdict::HeadTooLarge;
            return verdict_;
        }
        const size_t used = end + 4 - before;
        head_.resize(end + 4);
        bytes.remove_prefix(used);
        verdict_ = HeadComplete();
        if (verdict_ == Verdict::Upgraded) upgradeHead_ = std::move(head_);
        head_.clear();
    }
    return verdict_;
}

RequestGuard::Verdict RequestGuard::HeadComplete() {
    if (head_.size() > kMaxRequestHead) return Verdict::HeadTooLarge;
    // Empty lines before a request are allowed and skipped.
    const std::string head = Lower(head_);
    bool upgrade = false;
    bool length = false;
    size_t start = head.find("\r\n");
    while (start != std::string::npos && start + 2 < head.size()) {
        const size_t end = head.find("\r\n", start + 2);
        const std::string_view line(head.data() + start + 2, end - start - 2);
        start = end;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (name == "content-length") {
            size_t n = 0;
            const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || p != value.data() + value.size() || length)
                return Verdict::BadRequest;
            if (n > kMaxRequestBody) return Verdict::BodyTooLarge;
            bodyLeft_ = n;
            length = true;
        } else if (name == "transfer-encoding") {
            return Verdict::LengthRequired;
        } else if (name == "upgrade" && value.find("websocket") != std::string_view::npos) {
            upgrade = true;
        }
    }
    return upgrade ? Verdict::Upgraded : Verdict::Pass;
}

std::string HeaderValue(std::string_view head, std::string_view name) {
    const std::string wanted = Lower(name);
    std::string value;
    size_t start = head.find("\r\n");
    while (start != std::string_view::npos && start + 2 < head.size()) {
        size_t end = head.find("\r\n", start + 2);
        if (end == std::string_view::npos) end = head.size();
        const std::string_view line = head.substr(start + 2, end - start - 2);
        start = end < head.size() ? end : std::string_view::npos;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || Lower(Trim(line.substr(0, colon))) != wanted) continue;
        if (!value.empty()) value += "; ";
        value += Trim(line.substr(colon + 1));
    }
    return value;
}

}  // namespace glint
