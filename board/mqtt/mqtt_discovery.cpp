// SPDX-License-Identifier: MIT
#include "mqtt_discovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "display_settings.h"

namespace glint {
namespace {

// Longest text Home Assistant's text entity sends (its own upper bound).
constexpr int kTextEntityMax = 255;

struct Entity {
    const char* component;
    const char* object;
    bool command;  // Home Assistant publishes to it: QoS 1, as the board subscribes
    QJsonObject fields;
};

// A button that sends its command with no fields.
Entity Button(const MqttTopics& t, const char* object, std::string_view command, const char* name,
              const char* icon) {
    return {"button",
            object,
            true,
            {{"name", name},
             {"icon", icon},
             {"command_topic", QString::fromStdString(t.CommandTopic(command))},
             {"payload_press", "{}"}}};
}

// play's short form, "KIND N", from the item chosen.
Entity PlaySelect(const MqttTopics& t, const char* kind, const char* object, const char* name,
                  const char* icon) {
    QJsonArray items;
    for (int n = 1; n <= kItemCount; ++n) items.append(QString::number(n));
    return {"select",
            object,
            true,
            {{"name", name},
             {"icon", icon},
             {"command_topic", QString::fromStdString(t.CommandTopic(kPlayCommand))},
             {"command_template", QStringLiteral("%1 {{ value }}").arg(QLatin1String(kind))},
             {"options", items}}};
}

std::vector<Entity> Entities(const MqttTopics& t) {
    const QString state = QString::fromStdString(t.State());
    std::vector<Entity> programme = {
        {"select",
         "mode",
         true,
         {{"name", "Run mode"},
          {"icon", "mdi:play-box-multiple-outline"},
          {"command_topic", QString::fromStdString(t.CommandTopic(kModeCommand))},
          {"options", QJsonArray{"normal", "schedule", "server"}},
          {"state_topic", state},
          {"value_template", "{{ value_json.mode }}"}}},
        // The item of each kind to play next; the ten texts themselves stay on
        // the web remote, as ten text entities a kind would be too many.
        PlaySelect(t, "comment", "play_comment", "Play comment", "mdi:message-text-outline"),
        PlaySelect(t, "split", "play_split", "Play split display",
                   "mdi:format-vertical-align-center"),
        PlaySelect(t, "animation", "play_animation", "Play animation",
                   "mdi:animation-play-outline"),
        Button(t, "next", kNextCommand, "Next", "mdi:skip-next"),
        Button(t, "pause", kPauseCommand, "Pause", "mdi:pause"),
        Button(t, "resume", kResumeCommand, "Resume", "mdi:play"),
        Button(t, "dismiss", kDismissCommand, "Dismiss", "mdi:close-box-outline"),
        {"switch",
         "display",
         true,
         {{"name", "Display"},
          {"icon", "mdi:television"},
          {"command_topic", QString::fromStdString(t.CommandTopic(kDisplayCommand))},
          {"payload_on", "on"},
          {"payload_off", "off"},
          {"state_topic", state},
          {"value_template", "{{ 'off' if value_json.showing == 'off' else 'on' }}"},
          {"state_on", "on"},
          {"state_off", "off"}}},
        {"number",
         "brightness",
         true,
         {{"name", "LED brightness"},
          {"icon", "mdi:brightness-6"},
          {"command_topic", QString::fromStdString(t.CommandTopic(kBrightnessCommand))},
          {"min", 0},
          {"max", 255},
          {"step", 1},
          {"mode", "slider"},
          {"state_topic", state},
          {"value_template", "{{ value_json.brightness }}"}}},
        // The message as the payload: notify's plain-text short form, a comment.
        {"notify",
         "notify",
         true,
         {{"name", "Message"},
          {"icon", "mdi:message-alert-outline"},
          {"command_topic", QString::fromStdString(t.CommandTopic(kNotifyCommand))}}},
    };
    std::vector<Entity> channels = {
        {"text",
         "comment",
         true,
         {{"name", "Comment"},
          {"icon", "mdi:message-text"},
          {"command_topic", QString::fromStdString(t.CommandTopic(kCommentCommand))},
          {"state_topic", state},
          {"value_template", "{{ value_json.text }}"},
          {"max", kTextEntityMax}}},
        {"switch",
         "clock",
         true,
         {{"name", "Clock"},
          {"icon", "mdi:clock-outline"},
          {"command_topic", QString::fromStdString(t.CommandTopic(kClockCommand))},
          {"payload_on", "on"},
          {"payload_off", "off"},
          {"state_topic", state},
          {"value_template", "{{ 'on' if value_json.clock else 'off' }}"},
          {"state_on", "on"},
          {"state_off", "off"}}},
        {"sensor",
         "showing",
         false,
         {{"name", "Showing"},
          {"icon", "mdi:led-strip"},
          {"state_topic", state},
          {"device_class", "enum"},
          {"options", QJsonArray{"nothing", "comment", "split", "split-fixed", "animation", "clock",
                                 "banner", "slide", "notification", "off"}},
          {"value_template", "{{ value_json.showing }}"}}},
        {"sensor",
         "error",
         false,
         {{"name", "Error"},
          {"icon", "mdi:alert-circle-outline"},
          {"state_topic", QString::fromStdString(t.Error())},
          {"value_template", "{{ value_json.reason }}"},
          {"json_attributes_topic", QString::fromStdString(t.Error())}}},
        {"image",
         "panel",
         false,
         {{"name", "Panel"},
          {"icon", "mdi:dots-grid"},
          {"image_topic", QString::fromStdString(t.PanelImage())},
          {"content_type", "image/png"}}},
    };
    channels.insert(channels.end(), programme.begin(), programme.end());
    return channels;
}

// Entity ids take lower-case letters, digits and '_' only.
QString EntitySlug(const QString& id) { return id.toLower().replace(u'-', u'_'); }

std::string ConfigTopic(const std::string& prefix, const std::string& id, const Entity& e) {
    return prefix + "/" + e.component + "/" + id + "/" + e.object + "/config";
}

}  // namespace

std::vector<DiscoveryMessage> DiscoveryMessages(const MqttTopics& t, const DiscoveryInfo& info) {
    const std::string id = AsciiIdOf(t.Name());
    const QString qid = QString::fromStdString(id);
    const QString version = QString::fromStdString(info.swVersion);
    QJsonObject device{{"identifiers", QJsonArray{"glint_" + qid}},
                       {"name", QString::fromStdString(t.Name())},
                       {"manufacturer", "Glint"},
                       {"model", "Glint_board"},
                       {"sw_version", version}};
    if (!info.configurationUrl.empty())
        device["configuration_url"] = QString::fromStdString(info.configurationUrl);
    const QJsonObject origin{{"name", "Glint_board"}, {"sw_version", version}};
    std::vector<DiscoveryMessage> out;
    for (const Entity& e : Entities(t)) {
        QJsonObject config = e.fields;
        const QString object = "glint_" + qid + "_" + e.object;
        config["unique_id"] = object;
        config["default_entity_id"] = QString(e.component) + "." + EntitySlug(object);
        config["availability_topic"] = QString::fromStdString(t.Status());
        config["payload_available"] = "online";
        config["payload_not_available"] = "offline";
        if (e.command) config["qos"] = 1;
        config["device"] = device;
        config["origin"] = origin;
        out.push_back({ConfigTopic(info.prefix, id, e),
                       QJsonDocument(config).toJson(QJsonDocument::Compact)});
    }
    return out;
}

std::vector<DiscoveryMessage> DiscoveryRemovals(const MqttTopics& t, const std::string& prefix) {
    std::vector<DiscoveryMessage> out;
    for (const Entity& e : Entities(t))
        out.push_back({ConfigTopic(prefix, AsciiIdOf(t.Name()), e), {}});
    return out;
}

}  // namespace glint
