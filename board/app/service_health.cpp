// SPDX-License-Identifier: MIT
#include "service_health.h"

#include <unistd.h>

#include <QFile>
#include <QJsonArray>

#include "command_sources.h"
#include "led_output_sender.h"
#include "mqtt_fleet.h"
#include "program_command_line.h"
#include "run_flags.h"
#include "signboard_dlg.h"

namespace glint {

// Reports on the running board in two forms, a list of faults and a JSON object of its state. Both
// ask the LED sender and, through sources_, the TCP listener and MQTT client anew on each call, so
// nothing here needs refreshing. The constructor starts the clock that Info reads for the uptime.
ServiceHealth::ServiceHealth(const CSignboardDlg& dialog, const LedOutputSender& led)
    : dialog_(dialog), led_(led) {
    started_.start();
}

// An empty list means no fault was found. Channels that are not attached are skipped rather than
// reported, so a board without TCP or MQTT is not faulty for lacking them.
QStringList ServiceHealth::Problems() const {
    QStringList problems;
    if (const TcpListener* tcp = sources_ ? sources_->Tcp() : nullptr; tcp && !tcp->Listening())
        problems << QStringLiteral("no listener on port %1").arg(tcp->Port());
    for (const LedOutputSender::TargetState& t : led_.Targets())
        if (!t.reachable)
            problems << QStringLiteral("LED receiver unreachable: %1 %2:%3")
                            .arg(t.protocol, t.host)
                            .arg(t.port);
    const MqttFleet* fleet = sources_ ? sources_->Fleet() : nullptr;
    if (fleet && !fleet->Connected()) problems << QStringLiteral("MQTT broker away");
    return problems;
}

QJsonObject ServiceHealth::Info() const {
    const Board& board = dialog_.board();
    QJsonObject channels;
    // An absent channel gets no key, which sets it apart from one that is attached but down; "led"
    // is there even without targets, as an empty array.
    if (const TcpListener* tcp = sources_ ? sources_->Tcp() : nullptr)
        channels.insert("tcp", QJsonObject{{"port", tcp->Port()}, {"listening", tcp->Listening()}});
    if (const WebRemote* web = sources_ ? sources_->Web() : nullptr)
        channels.insert("web", QJsonObject{{"port", web->Port()}, {"listening", true}});
    if (const MqttFleet* fleet = sources_ ? sources_->Fleet() : nullptr)
        channels.insert("mqtt", QJsonObject{{"connected", fleet->Connected()}});
    QJsonArray led;
    for (const LedOutputSender::TargetState& t : led_.Targets())
        led.append(QJsonObject{{"protocol", t.protocol},
                               {"host", t.host},
                               {"port", t.port},
                               {"reachable", t.reachable}});
    channels.insert("led", led);
    // Uptime is cut to whole seconds: 2999 ms elapsed gives 2.
    return QJsonObject{
        {"version", GlintVersion()},
        {"uptime_s", double(started_.elapsed() / 1000)},
        {"mode", QString::fromLatin1(RunModeName(board.flags.mode))},
        {"folder", QFile::decodeName(board.folder.c_str())},
        {"channels", channels},
        {"resident_kib", double(ResidentKib())},
        {"frames_sent", led_.FramesSent()},
    };
}

long ResidentKib() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return -1;
    // The second statm field counts resident pages: with 4096-byte pages, 2500 pages give 2500 * 4
    // = 10000 KiB.
    return long(fields[1].toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024));
}

}  // namespace glint
