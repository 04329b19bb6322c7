// SPDX-License-Identifier: MIT
// MQTT names and topics on arbitrary bytes: a board's Name and Group (from the
// settings file, which anyone may edit) made topic levels, their ASCII ids,
// and the topic of every message the broker delivers matched to a command.
// The input is name, group and topic separated by 0xFF bytes (which UTF-8
// never holds). Checked against a reference that builds every command topic
// and compares whole strings.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "mqtt_settings.h"
#include "text_encoding.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string_view Cut(std::string_view& rest) {
    const size_t at = rest.find('\xFF');
    const std::string_view field = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return field;
}

void CheckLevel(std::string_view raw, const std::string& level) {
    Check(glint::IsValidUtf8(level));
    Check(level.size() >= raw.size() / 4 && level.size() <= raw.size());
    for (char c : level) Check(c != '/' && c != '+' && c != '#' && uint8_t(c) >= 0x20 && c != 0x7F);
    Check(glint::MakeTopicLevel(level) == level);
    Check(level.empty() || glint::TopicLevels(level));
    const std::string id = glint::AsciiIdOf(level);
    Check(!id.empty() && id == glint::AsciiIdOf(level));
    for (char c : id)
        Check((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view name = Cut(rest), group = Cut(rest), topic = Cut(rest);
    std::string nameLevel = glint::MakeTopicLevel(name), groupLevel = glint::MakeTopicLevel(group);
    CheckLevel(name, nameLevel);
    CheckLevel(group, groupLevel);
    if (nameLevel.empty()) nameLevel = glint::kFallbackMqttName;
    if (groupLevel.empty()) groupLevel = glint::kDefaultMqttGroup;

    const glint::MqttTopics topics(nameLevel, groupLevel);
    const glint::CommandEntry* expected = nullptr;
    for (const glint::CommandEntry* c : glint::RemoteCommands().Entries()) {
        const std::string leaf = "/" + c->name;
        if (topic == topics.Board() + leaf || topic == topics.GroupBase() + leaf) expected = c;
        Check(topics.CommandOf(topics.CommandTopic(c->name)) == c);
        Check(topics.CommandOf(topics.GroupBase() + leaf) == c);
    }
    Check(topics.CommandOf(topic) == expected);
    for (const std::string& own : {topics.Status(), topics.State(), topics.Panel(), topics.Error(),
                                   topics.PanelImage(), topics.Claim()})
        Check(!topics.CommandOf(own));
    return 0;
}
