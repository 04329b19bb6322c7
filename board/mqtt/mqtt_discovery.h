// SPDX-License-Identifier: MIT
// Home Assistant MQTT discovery: the retained config messages that make the
// board one device with a text entity (comment), a switch (clock) and a
// sensor (what is showing), all unavailable while the board is offline.
#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "mqtt_settings.h"

namespace glint {

inline constexpr char kDiscoveryPrefix[] = "homeassistant";

struct DiscoveryMessage {
    std::string topic;  // homeassistant/<component>/<Name>/<object>/config
    QByteArray payload;  // compact JSON; empty to remove the entity
};

std::vector<DiscoveryMessage> DiscoveryMessages(const MqttTopics& topics);
// The same topics with empty payloads: Home Assistant forgets the entities.
std::vector<DiscoveryMessage> DiscoveryRemovals(const MqttTopics& topics);

}  // namespace glint
