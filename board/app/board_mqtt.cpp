// SPDX-License-Identifier: MIT
#include "board_mqtt.h"

#include <QFile>
#include <QFileInfo>

#include "log_line.h"
#include "qsettings_profile_store.h"
#include "qt_board_host.h"

namespace glint {
namespace {

// This board apart from another of the same name: the machine and the
// settings file it runs on, the same on every run.
std::string InstanceOf(const QString& settingsFile) {
    QFile id(QStringLiteral("/etc/machine-id"));
    QByteArray seed = id.open(QIODevice::ReadOnly) ? id.readAll().trimmed() : QByteArray();
    seed += '\n' + QFileInfo(settingsFile).absoluteFilePath().toUtf8();
    uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : seed) hash = (hash ^ uint8_t(c)) * 16777619u;
    return QString::number(hash, 16).rightJustified(8, u'0').toStdString();
}

}  // namespace

std::unique_ptr<MqttFleet> JoinMqttFleet(const OwnSettings& store, const QString& settingsFile,
                                         const BoardOptions& options, CommandHub& hub,
                                         const QString& webUrl) {
    MqttSettings settings = LoadMqttSettings(store, DefaultMqttName());
    if (options.mqtt) {
        settings.Host = options.mqtt->host;
        settings.Port = options.mqtt->port;
    }
    if (!settings.Enabled()) return nullptr;
    if (!settings.Password.empty() && KeepSettingsFileToOwner(settingsFile))
        LogLine(kBoardLogName,
                "the settings file holds the MQTT password: now readable by its owner only");
    MqttFleet::Options fleetOptions;
    fleetOptions.instance = InstanceOf(settingsFile);
    fleetOptions.configurationUrl = webUrl.toStdString();
    auto fleet = std::make_unique<MqttFleet>(settings, hub, fleetOptions);
    fleet->Start();
    return fleet;
}

}  // namespace glint
