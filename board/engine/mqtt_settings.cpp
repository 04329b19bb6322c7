// SPDX-License-Identifier: MIT
#include "mqtt_settings.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>

namespace glint {
namespace {

// Reads the broker settings, builds and parses the board's topics, and filters repeated
// deliveries. Stored names and groups are repaired rather than refused: MakeTopicLevel replaces
// what a topic level cannot carry, and one that ends up empty falls back to a default, as does a
// port out of range. TopicLevels uses the same function as its test and accepts only levels it
// leaves unchanged. An incoming topic goes through CommandOf to a catalogue entry, while
// IsDuplicate works from its own short memory of packets.
constexpr int kMaxPort = 65535;

bool IdByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Length of the valid UTF-8 sequence at the start of text (no overlong form,
// surrogate or code point past U+10FFFF), 0 when there is none; its code point in cp.
size_t Utf8Sequence(std::string_view text, char32_t& cp) {
    // Reads the first byte unchecked, so text must not be empty; MakeTopicLevel's loop condition
    // sees to that.
    const auto b0 = uint8_t(text[0]);
    if (b0 < 0x80) return cp = b0, 1;
    size_t len = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0)
        len = 2, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0)
        len = 3, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0)
        len = 4, cp = b0 & 0x07, min = 0x10000;
    else
        return 0;
    if (text.size() < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = uint8_t(text[i]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b & 0x3F);
    }
    // The minimum catches overlong forms: the bytes C0 AF decode to 0x2F, a '/', which is below
    // 0x80 and so rejected as a two-byte form.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool TopicBreaking(char32_t cp) {
    return cp == '+' || cp == '#' || cp == '/' || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

}  // namespace

std::string MakeTopicLevel(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t cp = 0;
        const size_t len = Utf8Sequence(text, cp);
        if (len == 0 || TopicBreaking(cp))
            out += '_';
        else
            out += text.substr(0, len);
        // An invalid sequence drops one byte only, so a valid character right after it is still
        // found; a three-byte character cut to two bytes gives two '_'.
        text.remove_prefix(std::max<size_t>(len, 1));
    }
    return out;
}

bool TopicLevels(std::string_view text) {
    size_t start = 0;
    while (true) {
        const size_t slash = std::min(text.find('/', start), text.size());
        const std::string_view level = text.substr(start, slash - start);
        // A leading, trailing or doubled '/' yields an empty level, as does empty text, so all of
        // these are refused.
        if (level.empty() || MakeTopicLevel(level) != level) return false;
        if (slash == text.size()) return true;
        start = slash + 1;
    }
}

std::string AsciiIdOf(std::string_view text) {
    std::string out;
    for (char c : text)
        if (IdByte(c)) out += c;
    if (out.size() == text.size() && !out.empty()) return out;
    // FNV-1a: the same on every machine and in every run.
    uint32_t hash = 2166136261u;
    for (char c : text) hash = (hash ^ uint8_t(c)) * 16777619u;
    static constexpr char kHex[] = "0123456789abcdef";
    // "a b" becomes "ab_" and eight hex digits; text with no usable byte becomes the digits alone.
    if (!out.empty()) out += '_';
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(hash >> shift) & 0xF];
    return out;
}

std::string DefaultMqttName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    std::string level = MakeTopicLevel(name);
    return level.empty() ? kFallbackMqttName : level;
}

MqttSettings LoadMqttSettings(const OwnSettings& store, std::string_view hostName) {
    MqttSettings s;
    s.Host = store.TextOr(kSectionMqtt, "Host", "");
    const int32_t port = store.IntOr(kSectionMqtt, "Port", kDefaultMqttPort);
    s.Port = port >= 1 && port <= kMaxPort ? port : kDefaultMqttPort;
    s.User = store.TextOr(kSectionMqtt, "User", "");
    s.Password = store.TextOr(kSectionMqtt, "Password", "");
    s.Tls = store.FlagOr(kSectionMqtt, "Tls", false);
    s.CaFile = store.TextOr(kSectionMqtt, "CaFile", "");
    s.Name = MakeTopicLevel(store.TextOr(kSectionMqtt, "Name", ""));
    if (s.Name.empty()) s.Name = MakeTopicLevel(hostName);
    if (s.Name.empty()) s.Name = kFallbackMqttName;
    s.Group = MakeTopicLevel(store.TextOr(kSectionMqtt, "Group", kDefaultMqttGroup));
    if (s.Group.empty()) s.Group = kDefaultMqttGroup;
    const std::string discovery = store.TextOr(kSectionMqtt, "Discovery", "1");
    // A stored flag switches discovery on or off; other text is the prefix itself. An empty prefix
    // means off and must skip the check that follows, which would turn it into the default.
    if (const std::optional<bool> on = ParseStoredFlag(discovery))
        s.DiscoveryPrefix = *on ? kDefaultDiscoveryPrefix : "";
    else
        s.DiscoveryPrefix = discovery;
    if (!s.DiscoveryPrefix.empty() && !TopicLevels(s.DiscoveryPrefix))
        s.DiscoveryPrefix = kDefaultDiscoveryPrefix;
    return s;
}

MqttTopics::MqttTopics(std::string name, std::string group)
    : name_(std::move(name)), group_(std::move(group)) {}

std::string MqttTopics::CommandTopic(std::string_view command) const {
    return Board() + "/" + std::string(command);
}

const CommandEntry* MqttTopics::CommandOf(std::string_view topic) const {
    for (const std::string& base : {Board(), GroupBase()}) {
        // The '/' test keeps a board named "ab" from answering to "glint/abc/...", and the size
        // test asks for at least one byte after the slash.
        if (topic.size() <= base.size() + 1 || topic.substr(0, base.size()) != base ||
            topic[base.size()] != '/')
            continue;
        if (const CommandEntry* command = RemoteCommands().Find(topic.substr(base.size() + 1)))
            return command;
    }
    return nullptr;
}

bool MqttDuplicateFilter::IsDuplicate(int packetId, std::string_view topic,
                                      std::string_view payload) {
    if (packetId == 0) return false;
    const std::hash<std::string_view> hash;
    const size_t h = hash(topic) * 31 + hash(payload);
    // Identity alone is not enough: a reused one with other content normally has another hash and
    // passes as new.
    for (const Seen& s : seen_)
        if (s.packetId == packetId && s.hash == h) return true;
    seen_.push_back({packetId, h});
    if (seen_.size() > kRemembered) seen_.pop_front();
    return false;
}

}  // namespace glint
