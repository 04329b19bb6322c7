// SPDX-License-Identifier: MIT
// Home Assistant MQTT discovery: the retained config messages that make the
// board one device with a text entity (comment), a switch (clock), an enum
// sensor (what is showing), a sensor of the latest refusal, an image of the
// panel, and the programme's controls: a select of the run mode, buttons
// (next, pause, resume, dismiss), a switch of the display, a number of the
// LED brightness and a notify entity; all unavailable while the board is offline.
#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "mqtt_settings.h"

namespace glint {

struct DiscoveryInfo {
    std::string prefix = kDefaultDiscoveryPrefix;  // the topics' first levels
    std::string swVersion;
    std::string configurationUrl;  // the web remote; empty: none
};

struct DiscoveryMessage {
    std::string topic;   // <prefix>/<component>/<AsciiIdOf(Name)>/<object>/config
    QByteArray payload;  // compact JSON; empty to remove the entity
};

// The panel as the image entity shows it: one square of kDiscoveryImageScale
// pixels per dot.
inline constexpr int kDiscoveryImageScale = 8;

std::vector<DiscoveryMessage> DiscoveryMessages(const MqttTopics& topics,
                                                const DiscoveryInfo& info);
// The same topics with empty payloads: Home Assistant forgets the entities.
std::vector<DiscoveryMessage> DiscoveryRemovals(const MqttTopics& topics,
                                                const std::string& prefix);

}  // namespace glint
