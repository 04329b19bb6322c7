// SPDX-License-Identifier: MIT
#include "board_mqtt.h"

#include <QFile>
#include <QFileInfo>

#include "log_line.h"
#include "qsettings_profile_store.h"
#include "qt_board_host.h"

namespace glint {
namespace {

// The Mqtt section read as UTF-8 (a name as typed, 出口), where the settings
// file's own sections are cp932: QSettings' values as they are.
class Utf8Section : public ProfileStore {
public:
    explicit Utf8Section(const ProfileStore& store)
        : store_(store), file_(dynamic_cast<const QSettingsProfileStore*>(&store)) {}
    std::optional<std::string> Read(std::string_view section, std::string_view name) const override {
        if (!file_) return store_.Read(section, name);
        const QVariant v = file_->Value(QString::fromUtf8(section.data(), qsizetype(section.size())) +
                                        "/" + QString::fromUtf8(name.data(), qsizetype(name.size())));
        if (!v.isValid()) return std::nullopt;
        return (v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString())
            .toStdString();
    }
    void Write(std::string_view, std::string_view, const std::string&) override {}

private:
    const ProfileStore& store_;
    const QSettingsProfileStore* file_;
};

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

std::unique_ptr<MqttFleet> JoinMqttFleet(const ProfileStore& store, const QString& settingsFile,
                                         const BoardOptions& options, CommandHub& hub,
                                         const QString& webUrl) {
    MqttSettings settings = LoadMqttSettings(Utf8Section(store), DefaultMqttName());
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
