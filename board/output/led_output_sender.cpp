// SPDX-License-Identifier: MIT
#include "led_output_sender.h"

#include <QCommandLineParser>
#include <QHostInfo>
#include <cstdio>
#include <tuple>

#include "program_command_line.h"

namespace glint {

bool ParseLedOutputOptions(const QStringList& arguments, LedOutputTargets& out, QString& error) {
    QCommandLineParser parser;
    const QCommandLineOption ddp("ddp", "DDP receiver (WLED, FPP)", "HOST[:PORT]");
    const QCommandLineOption flaschen("flaschen", "FlaschenTaschen server", "HOST[:PORT]");
    parser.addOptions({ddp, flaschen});
    if (!parser.parse(arguments) && parser.unknownOptionNames().isEmpty()) {
        error = parser.errorText();
        return false;
    }
    for (auto [option, port, target] :
         {std::tuple{&ddp, kDefaultDdpPort, &out.ddp},
          std::tuple{&flaschen, kDefaultFlaschenPort, &out.flaschen}}) {
        if (!parser.isSet(*option)) continue;
        *target = ParseHostPort(parser.value(*option).toStdString(), port);
        if (!*target) {
            error = Say("--%1: not HOST[:PORT]: %2", "--%1: ホスト[:ポート] ではありません: %2")
                        .arg(option->names().constFirst(), parser.value(*option));
            return false;
        }
    }
    return true;
}

LedOutputSender::LedOutputSender(const OutputSettings& settings, const LedOutputTargets& targets,
                                 QObject* parent)
    : QObject(parent), settings_(settings), socket_(this), repeat_(this) {
    const std::optional<HostPort>& ddp = targets.ddp;
    const std::optional<HostPort>& flaschen = targets.flaschen;
    if (ddp)
        AddTarget(Protocol::Ddp, QString::fromStdString(ddp->host), ddp->port);
    else if (!settings.DdpHost.empty())
        AddTarget(Protocol::Ddp, QString::fromStdString(settings.DdpHost), settings.DdpPort);
    if (flaschen)
        AddTarget(Protocol::Flaschen, QString::fromStdString(flaschen->host), flaschen->port);
    else if (!settings.FlaschenHost.empty())
        AddTarget(Protocol::Flaschen, QString::fromStdString(settings.FlaschenHost),
                  settings.FlaschenPort);
    if (targets_.empty()) return;

    for (size_t i = 0; i < targets_.size(); ++i) Lookup(i);
    repeat_.setInterval(kRepeatMs);
    connect(&repeat_, &QTimer::timeout, this, [this] {
        if (haveFrame_ && sinceSend_.isValid() && sinceSend_.elapsed() >= kRepeatMs - 50)
            SendFrame(true);
    });
    repeat_.start();
}

void LedOutputSender::AddTarget(Protocol protocol, const QString& host, int port) {
    targets_.push_back(Target{protocol, host, quint16(port), {}, false});
}

void LedOutputSender::Lookup(size_t index) {
    Target& t = targets_[index];
    const QHostAddress literal(t.host);
    if (!literal.isNull()) {
        t.address = literal;
        return;
    }
    // Asynchronous: painting goes on while a slow or dead name server answers.
    const int id = QHostInfo::lookupHost(t.host, this, [this, index](const QHostInfo& info) {
        std::erase(lookups_, info.lookupId());
        Target& target = targets_[index];
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            Warn(target, info.errorString());
            return;
        }
        target.address = info.addresses().constFirst();
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                target.address = a;
                break;
            }
        if (haveFrame_) SendFrame(true);
    });
    lookups_.push_back(id);
}

LedOutputSender::~LedOutputSender() {
    for (int id : lookups_) QHostInfo::abortHostLookup(id);
}

void LedOutputSender::PanelPainted(const DisplayState& d, const PanelColours& colours,
                                   const PaintParams& params) {
    if (targets_.empty()) return;
    LedFrame now = shown_;
    if (!ShownLedFrame(d, colours, params, settings_.UnlitBlack != 0, now)) return;
    if (haveFrame_ && now == shown_) return;  // the repeat timer covers still pictures
    shown_ = now;
    haveFrame_ = true;
    if (sendQueued_) return;  // one send for the paints of one event loop pass
    sendQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            sendQueued_ = false;
            SendFrame(false);
        },
        Qt::QueuedConnection);
}

void LedOutputSender::SendFrame(bool retry) {
    sinceSend_.start();
    const LedFrame plain = ArrangeLedFrame(shown_, settings_.Brightness, kLayoutRows);
    bool ddpBuilt = false;
    std::vector<std::vector<uint8_t>> ddpPackets;
    for (Target& t : targets_) {
        // A target that refused the last datagram (no route, host down) is
        // tried again once a second, not at every frame.
        if (t.address.isNull() || (t.failing && !retry)) continue;
        t.failing = false;
        std::vector<std::vector<uint8_t>> flaschenDatagram;
        const std::vector<std::vector<uint8_t>>* datagrams = &ddpPackets;
        if (t.protocol == Protocol::Ddp) {
            if (!ddpBuilt) {
                sequence_ = NextDdpSequence(sequence_);
                ddpPackets = EncodeDdpFrame(
                    ArrangeLedFrame(shown_, settings_.Brightness, LedLayout(settings_.Layout)),
                    sequence_);
                ddpBuilt = true;
            }
        } else {
            // An image server: the picture goes as it looks, whatever the wiring.
            flaschenDatagram.push_back(EncodeFlaschenFrame(plain));
            datagrams = &flaschenDatagram;
        }
        for (const auto& bytes : *datagrams) {
            // Never waits: a full send buffer drops this frame, the next one follows.
            const qint64 n = socket_.writeDatagram(reinterpret_cast<const char*>(bytes.data()),
                                                   qint64(bytes.size()), t.address, t.port);
            if (n < 0) {
                Warn(t, socket_.errorString());
                t.failing = true;
                break;
            }
        }
    }
}

void LedOutputSender::Warn(Target& t, const QString& why) {
    if (t.warned) return;
    t.warned = true;
    const char* name = t.protocol == Protocol::Ddp ? "DDP" : "FlaschenTaschen";
    std::fprintf(stderr, "Glint_board: %s output to %s:%u: %s\n", name, qPrintable(t.host),
                 unsigned(t.port), qPrintable(why));
}

}  // namespace glint
