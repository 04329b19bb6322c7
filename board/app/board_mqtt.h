// SPDX-License-Identifier: MIT
// The board joins its MQTT fleet when the Mqtt section (or --mqtt) names a
// broker: the fleet reads and steers the board through its command hub.
#pragma once

#include <QString>
#include <memory>

#include "board_options.h"
#include "command_hub.h"
#include "mqtt_fleet.h"
#include "profile_store.h"

namespace glint {

// Null when no broker is named. Call once the run mode is running. A stored
// password makes the settings file readable by its owner only. webUrl: the
// web remote's address for Home Assistant, empty when none.
std::unique_ptr<MqttFleet> JoinMqttFleet(const OwnSettings& store, const QString& settingsFile,
                                         const BoardOptions& options, CommandHub& hub,
                                         const QString& webUrl);

}  // namespace glint
