#include "remote_settings.h"

#include <cctype>
#include <string>

#include "protocol.h"
#include "remote_texts.h"

namespace glint {

SharedConnection LoadSharedConnection(const ProfileStore& store) {
    SharedConnection shared;
    shared.address = store.GetString(kRemoteSection, kIpAddressValue, std::string());
    const int port = store.GetInt(kRemoteSection, kPortNumberValue, kDefaultPort);
    shared.port = port < kMinPort || port > kMaxPort ? kDefaultPort : port;
    return shared;
}

void StoreAddress(ProfileStore& store, const std::string& address) {
    store.WriteString(kRemoteSection, kIpAddressValue, address);
}

void StorePort(ProfileStore& store, int port) {
    store.WriteInt(kRemoteSection, kPortNumberValue, port);
}

std::variant<int, std::string> ParsePortText(std::string_view text) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::string(remote_text::kEnterInteger);
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::string(remote_text::kEnterInteger);
        // Saturates: anything this large is out of range anyway.
        if (value < 1'000'000) value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < kMinPort || value > kMaxPort) {
        std::string message = remote_text::kEnterIntegerRange;
        message.replace(message.find("%1"), 2, std::to_string(kMinPort));
        message.replace(message.find("%2"), 2, std::to_string(kMaxPort));
        return message;
    }
    return static_cast<int>(value);
}

}  // namespace glint
