// SPDX-License-Identifier: MIT
// The board joins its MQTT fleet when the Mqtt section (or --mqtt) names a
// broker: the fleet reads the window's board and, in server mode, feeds the
// window's server.
#pragma once

#include <QString>
#include <memory>

#include "board_options.h"
#include "mqtt_fleet.h"
#include "signboard_dlg.h"

namespace glint {

// Null when no broker is named. Call once the run mode is running. A stored
// password makes the settings file readable by its owner only.
std::unique_ptr<MqttFleet> JoinMqttFleet(const OwnSettings& store, const QString& settingsFile,
                                         const BoardOptions& options, CSignboardDlg& dialog);

}  // namespace glint
