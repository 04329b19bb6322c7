// SPDX-License-Identifier: MIT
#include "mqtt_settings.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>

namespace glint {
namespace {

// Turns the stored Mqtt section into settings whose name and group each form one topic level,
// translates between commands and topics, and recognises a delivery already taken. Names from the
// store or the host pass through MakeTopicSafe; MqttTopics joins its strings as given, so it
// relies on receiving cleaned ones. Only the duplicate filter carries state that changes from call
// to call.
constexpr int kMaxPort = 65535;

bool TopicSafeByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Indexed by the value of MqttCommand, and CommandOf turns an index back into the enum, so the
// order must match its declaration.
constexpr std::string_view kCommandNames[] = {"comment", "split", "slide", "clock"};

}  // namespace

std::string MakeTopicSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) out += TopicSafeByte(c) ? c : '_';
    // Underscores alone name nothing, so the result is emptied and callers can fall back; "---" is
    // kept.
    if (std::all_of(out.begin(), out.end(), [](char c) { return c == '_'; })) out.clear();
    return out;
}

std::string DefaultMqttName() {
    char name[HOST_NAME_MAX + 1] = {};
    // gethostname may leave a cut name unterminated; the byte held back stays zero and ends the
    // string.
    if (gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    std::string safe = MakeTopicSafe(name);
    return safe.empty() ? kFallbackMqttName : safe;
}

MqttSettings LoadMqttSettings(const ProfileStore& store, std::string_view hostName) {
    MqttSettings s;
    s.Host = store.GetString(kSectionMqtt, "Host", "");
    const int32_t port = store.GetInt(kSectionMqtt, "Port", kDefaultMqttPort);
    s.Port = port >= 1 && port <= kMaxPort ? port : kDefaultMqttPort;
    s.User = store.GetString(kSectionMqtt, "User", "");
    s.Password = store.GetString(kSectionMqtt, "Password", "");
    s.Tls = store.GetInt(kSectionMqtt, "Tls", 0) != 0 ? 1 : 0;
    s.CaFile = store.GetString(kSectionMqtt, "CaFile", "");
    s.Name = MakeTopicSafe(store.GetString(kSectionMqtt, "Name", ""));
    // A stored name such as "//" is empty by now and falls back like a missing one.
    if (s.Name.empty()) s.Name = MakeTopicSafe(hostName);
    if (s.Name.empty()) s.Name = kFallbackMqttName;
    s.Group = MakeTopicSafe(store.GetString(kSectionMqtt, "Group", kDefaultMqttGroup));
    if (s.Group.empty()) s.Group = kDefaultMqttGroup;
    s.Discovery = store.GetInt(kSectionMqtt, "Discovery", 1) != 0 ? 1 : 0;
    return s;
}

std::string_view MqttCommandName(MqttCommand command) { return kCommandNames[int(command)]; }

MqttTopics::MqttTopics(std::string name, std::string group)
    : name_(std::move(name)), group_(std::move(group)) {}

std::string MqttTopics::CommandTopic(MqttCommand command) const {
    return Board() + "/" + std::string(MqttCommandName(command));
}

std::optional<MqttCommand> MqttTopics::CommandOf(std::string_view topic) const {
    for (const std::string& base : {Board(), GroupBase()}) {
        // For the base "glint/desk" the length test rejects "glint/desk/" and keeps the index in
        // range; the slash test rejects "glint/desk2/clock".
        if (topic.size() <= base.size() + 1 || topic.substr(0, base.size()) != base ||
            topic[base.size()] != '/')
            continue;
        const std::string_view last = topic.substr(base.size() + 1);
        for (size_t i = 0; i < std::size(kCommandNames); ++i)
            if (last == kCommandNames[i]) return MqttCommand(i);
    }
    return std::nullopt;
}

bool MqttDuplicateFilter::IsDuplicate(int packetId, std::string_view topic,
                                      std::string_view payload) {
    if (packetId == 0) return false;
    const std::hash<std::string_view> hash;
    const size_t h = hash(topic) * 31 + hash(payload);
    // Identity and content must both match, so an identity reused with other content counts as
    // new.
    for (const Seen& s : seen_)
        if (s.packetId == packetId && s.hash == h) return true;
    seen_.push_back({packetId, h});
    if (seen_.size() > kRemembered) seen_.pop_front();
    return false;
}

}  // namespace glint
