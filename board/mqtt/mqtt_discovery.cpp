// SPDX-License-Identifier: MIT
#include "mqtt_discovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace glint {
namespace {

// Longest text Home Assistant's text entity sends (its own upper bound).
constexpr int kTextEntityMax = 255;

struct Entity {
    const char* component;
    const char* object;
    QJsonObject fields;
};

std::vector<Entity> Entities(const MqttTopics& t) {
    const QString state = QString::fromStdString(t.State());
    return {
        {"text",
         "comment",
         {{"name", "Comment"},
          {"icon", "mdi:message-text"},
          {"command_topic", QString::fromStdString(t.CommandTopic(MqttCommand::Comment))},
          {"state_topic", state},
          {"value_template", "{{ value_json.text }}"},
          {"max", kTextEntityMax}}},
        {"switch",
         "clock",
         {{"name", "Clock"},
          {"icon", "mdi:clock-outline"},
          {"command_topic", QString::fromStdString(t.CommandTopic(MqttCommand::Clock))},
          {"payload_on", "on"},
          {"payload_off", "off"},
          {"state_topic", state},
          {"value_template", "{{ 'on' if value_json.clock else 'off' }}"},
          {"state_on", "on"},
          {"state_off", "off"}}},
        {"sensor",
         "showing",
         {{"name", "Showing"},
          {"icon", "mdi:led-strip"},
          {"state_topic", state},
          {"value_template", "{{ value_json.showing }}"}}},
    };
}

std::string ConfigTopic(const MqttTopics& t, const Entity& e) {
    return std::string(kDiscoveryPrefix) + "/" + e.component + "/" + t.Name() + "/" + e.object +
           "/config";
}

}  // namespace

std::vector<DiscoveryMessage> DiscoveryMessages(const MqttTopics& t) {
    const QString name = QString::fromStdString(t.Name());
    const QJsonObject device{{"identifiers", QJsonArray{"glint_" + name}},
                             {"name", name},
                             {"manufacturer", "Glint"},
                             {"model", "Glint_board"}};
    std::vector<DiscoveryMessage> out;
    for (const Entity& e : Entities(t)) {
        QJsonObject config = e.fields;
        config["unique_id"] = "glint_" + name + "_" + e.object;
        config["object_id"] = "glint_" + name + "_" + e.object;
        config["availability_topic"] = QString::fromStdString(t.Status());
        config["payload_available"] = "online";
        config["payload_not_available"] = "offline";
        config["device"] = device;
        out.push_back({ConfigTopic(t, e), QJsonDocument(config).toJson(QJsonDocument::Compact)});
    }
    return out;
}

std::vector<DiscoveryMessage> DiscoveryRemovals(const MqttTopics& t) {
    std::vector<DiscoveryMessage> out;
    for (const Entity& e : Entities(t)) out.push_back({ConfigTopic(t, e), {}});
    return out;
}

}  // namespace glint
