// SPDX-License-Identifier: MIT
// What the web remote's /healthz and /api/info say of the running board:
// what is wrong (no listener, an LED receiver unreachable, the MQTT broker
// away), naming no content; and, for signed-in clients, the version, uptime,
// mode, folder, each channel's state, resident memory and frames sent.
#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QStringList>

namespace glint {

class CommandSources;
class CSignboardDlg;
class LedOutputSender;

class ServiceHealth {
public:
    // Both must outlive this; the clock of the uptime starts here.
    ServiceHealth(const CSignboardDlg& dialog, const LedOutputSender& led);
    // The TCP listener, the web remote and MQTT once attached (null: none).
    void SetSources(const CommandSources* sources) { sources_ = sources; }

    QStringList Problems() const;
    QJsonObject Info() const;

private:
    const CSignboardDlg& dialog_;
    const LedOutputSender& led_;
    const CommandSources* sources_ = nullptr;
    QElapsedTimer started_;
};

// VmRSS of this process in KiB; -1 when it cannot be read.
long ResidentKib();

}  // namespace glint
