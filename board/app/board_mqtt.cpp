// SPDX-License-Identifier: MIT
#include "board_mqtt.h"

#include "board_server.h"
#include "log_line.h"
#include "qsettings_profile_store.h"
#include "qt_board_host.h"

namespace glint {

std::unique_ptr<MqttFleet> JoinMqttFleet(const ProfileStore& store, const QString& settingsFile,
                                         const BoardOptions& options, CSignboardDlg& dialog) {
    MqttSettings settings = LoadMqttSettings(store, DefaultMqttName());
    if (options.mqtt) {
        settings.Host = options.mqtt->host;
        settings.Port = options.mqtt->port;
    }
    if (!settings.Enabled()) return nullptr;
    if (!settings.Password.empty() && KeepSettingsFileToOwner(settingsFile))
        LogLine(kBoardLogName,
                "the settings file holds the MQTT password: now readable by its owner only");
    BoardServer* server = dialog.Server();
    MqttFleet::BoardView view{
        .status =
            [&dialog] {
                if (const BoardServer* s = dialog.Server()) return s->Status();
                BoardStatus status;
                status.mode = RunModeName(dialog.board().flags.mode);
                return status;
            },
        .panel =
            [&dialog] {
                const Board& b = dialog.board();
                return ShownPanel(b.display, b.colours, b.systemWindowColour);
            },
    };
    auto fleet = std::make_unique<MqttFleet>(settings, std::move(view));
    QObject::connect(&dialog, &CSignboardDlg::panelShown, fleet.get(), &MqttFleet::PanelChanged);
    if (server) {
        fleet->AttachServer(server);
        QObject::connect(server, &BoardServer::StatusChanged, fleet.get(), &MqttFleet::StatusChanged);
    }
    fleet->Start();
    return fleet;
}

}  // namespace glint
