// SPDX-License-Identifier: MIT
#include "command_sources.h"

#include "board_mqtt.h"

namespace glint {

// Ties the window's signals to one command hub shared by the TCP, web and MQTT channels.
// Construction follows the members' declaration order, because the hub takes the programme and the
// attachments take the hub.
CommandSources::CommandSources(CSignboardDlg& dialog, LedOutputSender* led, QObject* parent)
    : QObject(parent),
      dialog_(dialog),
      programme_(dialog, led),
      hub_(programme_),
      tcp_(dialog, hub_),
      web_(dialog, hub_) {
    connect(&dialog_, &CSignboardDlg::panelShown, &hub_, &BoardHub::NotePanelChanged);
    // Server() is asked afresh at each mode start, so the hub does not keep the previous mode's.
    connect(&dialog_, &CSignboardDlg::modeStarted, &hub_,
            [this] { hub_.SetServer(dialog_.Server()); });
    connect(&dialog_, &CSignboardDlg::notificationChanged, &hub_,
            [this](const NotificationEvent& e) {
                hub_.NoteNotification(e.id, NotificationChangeName(e.change));
            });
}

// The fleet and the web leave their sources on the hub first.
CommandSources::~CommandSources() { fleet_.reset(); }

void CommandSources::JoinMqtt(const OwnSettings& store, const QString& settingsFile,
                              const BoardOptions& options) {
    // Null before StartWeb: the fleet then gets an empty URL.
    const WebRemote* web = web_.Web();
    fleet_ = JoinMqttFleet(store, settingsFile, options, hub_, web ? web->Url() : QString());
}

}  // namespace glint
