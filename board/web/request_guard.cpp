// SPDX-License-Identifier: MIT
#include "request_guard.h"

#include <QByteArray>
#include <QUrl>
#include <algorithm>

namespace glint {
namespace {

// Qt's own limits for one header field and for the number of fields.
constexpr size_t kMaxFieldSize = 8 * 1024;
constexpr size_t kMaxFieldCount = 100;

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && Space(text.front())) text.remove_prefix(1);
    while (!text.empty() && Space(text.back())) text.remove_suffix(1);
    return text;
}

bool FieldNameCharacter(char c) {
    static constexpr std::string_view kOther = "!#$%&'*+-.^_`|~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kOther.find(c) != std::string_view::npos;
}

bool HorizontalSpaceFirst(std::string_view text) {
    return !text.empty() && (text.front() == ' ' || text.front() == '\t');
}

// "METHOD SP target SP HTTP/x.y", as Qt splits it (runs of spaces allowed).
bool ParseRequestLine(std::string_view line, RequestHead& head) {
    size_t i = line.find(' ');
    if (i == std::string_view::npos) return false;
    const std::string_view method = line.substr(0, i);
    ++i;
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = line.find(' ', i);
    if (j == std::string_view::npos) return false;
    const std::string_view target = line.substr(i, j - i);
    i = j + 1;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) return false;
    j = line.find(' ', i);
    const std::string_view protocol =
        j == std::string_view::npos ? line.substr(i) : line.substr(i, j - i);
    if (protocol.size() != 8 || protocol.substr(0, 4) != "HTTP") return false;
    head.method = method;
    head.target = target;
    return true;
}

bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           std::string_view(text).substr(text.size() - end.size()) == end;
}

}  // namespace

std::vector<std::string> RequestHead::Values(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [n, v] : fields)
        if (SameName(n, name)) values.push_back(v);
    return values;
}

std::string RequestHead::Value(std::string_view name, std::string_view separator) const {
    std::string value;
    bool first = true;
    for (const std::string& v : Values(name)) {
        if (!first) value += separator;
        value += v;
        first = false;
    }
    return value;
}

std::string RequestHead::Path() const {
    return QUrl::fromEncoded(QByteArray::fromStdString(target)).path().toStdString();
}

bool ParseHeaderBlock(std::string_view header,
                      std::vector<std::pair<std::string, std::string>>& fields) {
    fields.clear();
    if (HorizontalSpaceFirst(header) || (!header.empty() && header.back() != '\n')) return false;
    auto endsWith = [&](std::string_view end) {
        return header.size() >= end.size() && header.substr(header.size() - end.size()) == end;
    };
    while (const size_t tail = endsWith("\n\r\n") ? 2 : endsWith("\n\n") ? 1 : 0)
        header.remove_suffix(tail);

    std::vector<std::pair<std::string, std::string>> result;
    while (!header.empty()) {
        const size_t colon = header.find(':');
        if (colon == std::string_view::npos)
            return result.empty() && (header == "\n" || header == "\r\n");
        if (result.size() >= kMaxFieldCount) return false;
        const std::string_view name = header.substr(0, colon);
        if (name.empty() || !std::all_of(name.begin(), name.end(), FieldNameCharacter))
            return false;
        header.remove_prefix(colon + 1);
        std::string value;
        long space = long(kMaxFieldSize) - long(name.size()) - 1;
        do {
            const size_t end = header.find('\n');
            std::string_view line = header.substr(0, end);  // the block ends in a line end
            space -= long(line.size()) - (!line.empty() && line.back() == '\r' ? 1 : 0);
            if (space < 0) return false;
            line = Trimmed(line);
            if (!line.empty()) {
                if (!value.empty()) value += ' ';
                value += line;
            }
            header.remove_prefix(end + 1);
        } while (HorizontalSpaceFirst(header));
        result.emplace_back(std::string(name), std::move(value));
    }
    fields = std::move(result);
    return true;
}

RequestGuard::Verdict RequestGuard::Feed(std::string_view& bytes) {
    while (verdict_ == Verdict::Pass && !bytes.empty()) {
        if (state_ == State::Body) {
            const size_t take = std::min(bodyLeft_, bytes.size());
            bodyLeft_ -= take;
            offset_ += take;
            bytes.remove_prefix(take);
            if (bodyLeft_ == 0) {
                state_ = State::RequestLine;
                pending_ = false;
                completed_ = offset_;
            }
            continue;
        }
        const char c = bytes.front();
        bytes.remove_prefix(1);
        ++offset_;
        pending_ = true;
        if (state_ == State::RequestLine) {
            // White space left over from the request before is skipped.
            if (line_.empty() && (c == '\v' || c == '\n' || c == '\r' || c == ' ' || c == '\t'))
                continue;
            if (c != '\n') {
                line_ += c;
                if (line_.size() > kMaxRequestHead) verdict_ = Verdict::HeadTooLarge;
                continue;
            }
            if (!line_.empty() && line_.back() == '\r') line_.pop_back();
            head_ = RequestHead();
            if (!ParseRequestLine(line_, head_)) {
                verdict_ = Verdict::BadRequest;
                continue;
            }
            state_ = State::Header;
            continue;
        }
        fragment_ += c;
        if (line_.size() + fragment_.size() > kMaxRequestHead) {
            verdict_ = Verdict::HeadTooLarge;
            continue;
        }
        if (c != '\n') continue;
        // Qt takes CRLF CRLF, CRLF LF, LF CRLF and LF LF as the end, or a lone line end.
        if (!(EndsWith(fragment_, "\n\r\n") || EndsWith(fragment_, "\n\n") || fragment_ == "\r\n" ||
              fragment_ == "\n"))
            continue;
        verdict_ = HeadComplete();
        line_.clear();
        fragment_.clear();
        if (verdict_ != Verdict::Pass) return verdict_;
        if (head_.length > 0) {
            state_ = State::Body;
            bodyLeft_ = head_.length;
        } else {
            state_ = State::RequestLine;
            pending_ = false;
            completed_ = offset_;
        }
        return Verdict::Head;
    }
    return verdict_;
}

RequestGuard::Verdict RequestGuard::HeadComplete() {
    // Where Qt's parser refuses the block, it goes on with no headers at all:
    // a body it would then read as the next request. Refused here instead.
    if (!ParseHeaderBlock(fragment_, head_.fields)) return Verdict::BadRequest;
    if (!head_.Values("transfer-encoding").empty()) return Verdict::LengthRequired;
    const std::vector<std::string> lengths = head_.Values("content-length");
    head_.length = 0;
    head_.bodyStart = offset_;
    if (lengths.empty()) return Verdict::Pass;
    // One length only, and a number as Qt reads one: what Qt would ignore is refused.
    if (lengths.size() > 1) return Verdict::BadRequest;
    bool ok = false;
    const qint64 length = qint64(QByteArray::fromStdString(lengths.front()).toULongLong(&ok));
    if (!ok || length < 0) return Verdict::BadRequest;
    if (size_t(length) > kMaxAnyRequestBody) return Verdict::BodyTooLarge;
    head_.length = size_t(length);
    return Verdict::Pass;
}

}  // namespace glint
