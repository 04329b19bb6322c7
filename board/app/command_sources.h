// SPDX-License-Identifier: MIT
// Where the board's remote channels are attached: the command hub over the
// signboard window (its board commands, server mode's queue while that mode
// runs, the state and panel), server mode's TCP listener on it, and the web
// remote and MQTT on it in every run mode. The window builds none of them.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "board_hub.h"
#include "board_options.h"
#include "board_programme.h"
#include "mqtt_fleet.h"
#include "signboard_dlg.h"
#include "tcp_attachment.h"
#include "web_attachment.h"

namespace glint {

class LedOutputSender;

class CommandSources : public QObject {
    Q_OBJECT
public:
    // The hub follows the window from here on (create before its Start).
    CommandSources(CSignboardDlg& dialog, LedOutputSender* led, QObject* parent = nullptr);
    ~CommandSources() override;

    // Once the run mode runs: the web remote, when a web port is set;
    // problems and info answer its /healthz and /api/info.
    void StartWeb(std::function<QStringList()> problems, std::function<QJsonObject()> info) {
        web_.Start(std::move(problems), std::move(info));
    }
    // Then the MQTT fleet, when the Mqtt section (or --mqtt) names a broker.
    void JoinMqtt(const OwnSettings& store, const QString& settingsFile,
                  const BoardOptions& options);

    CommandHub& Hub() { return hub_; }
    // Null without a broker.
    MqttFleet* Fleet() const { return fleet_.get(); }
    // Null outside server mode.
    const TcpListener* Tcp() const { return tcp_.Listener(); }
    // Null until the web remote serves.
    WebRemote* Web() const { return web_.Web(); }

private:
    CSignboardDlg& dialog_;
    BoardProgramme programme_;
    BoardHub hub_;
    TcpAttachment tcp_;
    WebAttachment web_;
    std::unique_ptr<MqttFleet> fleet_;
};

}  // namespace glint
