// SPDX-License-Identifier: MIT
#include "led_output_sender.h"

#include <net/if.h>

#include <QHostInfo>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "log_categories.h"

namespace glint {

LedOutputSender::LedOutputSender(const OutputSettings& settings, const LedOutputTargets& targets,
                                 QObject* parent)
    : QObject(parent),
      settings_(settings),
      repeat_(this),
      frame_(settings.Brightness, settings.UnlitBlack) {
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
        if (frame_.HasFrame() && sinceSend_.isValid() && sinceSend_.elapsed() >= kRepeatMs - 50)
            SendFrame(true);
    });
    repeat_.start();
}

void LedOutputSender::AddTarget(Protocol protocol, const QString& host, int port) {
    targets_.push_back(Target{protocol, host, quint16(port), {}, {}, false});
}

void LedOutputSender::Resolved(Target& t, const QHostAddress& address) {
    t.address = address;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        t.udp = UdpAddressV4(v4, t.port);
        return;
    }
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    uint8_t bytes[16];
    std::copy(std::begin(v6.c), std::end(v6.c), bytes);
    bool numericScope = false;
    uint32_t scope = address.scopeId().toUInt(&numericScope);
    if (!numericScope && !address.scopeId().isEmpty())
        scope = uint32_t(if_nametoindex(address.scopeId().toLocal8Bit().constData()));
    t.udp = UdpAddressV6(bytes, scope, t.port);
}

void LedOutputSender::Lookup(size_t index) {
    Target& t = targets_[index];
    const QHostAddress literal(t.host);
    if (!literal.isNull()) {
        Resolved(t, literal);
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
        QHostAddress address = info.addresses().constFirst();
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                address = a;
                break;
            }
        Resolved(target, address);
        if (frame_.HasFrame()) SendFrame(true);
    });
    lookups_.push_back(id);
}

LedOutputSender::~LedOutputSender() {
    for (int id : lookups_) QHostInfo::abortHostLookup(id);
}

void LedOutputSender::PanelPainted(const DisplayState& d, const PanelColours& colours,
                                   const PaintParams& params) {
    if (targets_.empty()) return;
    // The repeat timer covers still pictures. A changed frame goes at once:
    // one call that never waits costs less than a trip through the event
    // loop, and allocates nothing.
    if (frame_.Update(d, colours, params)) SendFrame(false);
}

void LedOutputSender::SetBrightness(int brightness, const DisplayState& d,
                                    const PanelColours& colours, const PaintParams& params) {
    frame_.SetBrightness(brightness);
    if (!targets_.empty() && frame_.Update(d, colours, params)) SendFrame(false);
}

std::vector<LedOutputSender::TargetState> LedOutputSender::Targets() const {
    std::vector<TargetState> states;
    for (const Target& t : targets_)
        states.push_back(
            {t.protocol == Protocol::Ddp ? QStringLiteral("ddp") : QStringLiteral("flaschen"),
             t.host, int(t.port), !t.address.isNull() && !t.failing});
    return states;
}

void LedOutputSender::Begin(const DisplayState& d, const PanelColours& colours,
                            const PaintParams& params) {
    if (targets_.empty()) return;
    if (!frame_.Update(d, colours, params) && !frame_.HasFrame()) frame_.SetUnlit(colours, params);
    SendFrame(true);
}

void LedOutputSender::SendUnlit(const PanelColours& colours, const PaintParams& params) {
    if (targets_.empty()) return;
    frame_.SetUnlit(colours, params);
    SendFrame(true);
}

void LedOutputSender::SendFrame(bool retry) {
    sinceSend_.start();
    const LedFrame& plain = frame_.Frame();
    const uint8_t* wired = nullptr;  // the DDP frame, once built
    batch_.Clear();
    for (size_t i = 0; i < targets_.size(); ++i) {
        Target& t = targets_[i];
        // A target that refused the last datagram (no route, host down) is
        // tried again once a second, not at every frame.
        if (t.address.isNull() || (t.failing && !retry)) continue;
        t.failing = false;
        if (t.protocol == Protocol::Flaschen) {
            // An image server: the picture goes as it looks, whatever the wiring.
            batch_.Add(t.udp, int(i), kFlaschenHeader.data(), kFlaschenHeader.size(), plain.data(),
                       plain.size());
            continue;
        }
        if (!wired) {
            sequence_ = NextDdpSequence(sequence_);
            wired = plain.data();
            if (settings_.Layout == kLayoutSerpentine) {
                wired_ = plain;
                ReverseOddRows(wired_.data(), kPanelColumns, kPanelRows);
                wired = wired_.data();
            }
            for (size_t k = 0; k < kDdpFramePackets; ++k) {
                const size_t offset = k * kDdpMaxData;
                const size_t length = std::min<size_t>(kDdpMaxData, kLedFrameBytes - offset);
                WriteDdpHeader(ddpHeaders_[k].data(), offset, length, k + 1 == kDdpFramePackets,
                               sequence_);
            }
        }
        for (size_t k = 0; k < kDdpFramePackets; ++k) {
            const size_t offset = k * kDdpMaxData;
            batch_.Add(t.udp, int(i), ddpHeaders_[k].data(), kDdpHeaderBytes, wired + offset,
                       std::min<size_t>(kDdpMaxData, kLedFrameBytes - offset));
        }
    }
    batch_.Send();
    ++framesSent_;
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (const int error = batch_.Error(int(i))) {
            Warn(targets_[i], QString::fromLocal8Bit(std::strerror(error)));
            targets_[i].failing = true;
        }
    }
}

void LedOutputSender::Warn(Target& t, const QString& why) {
    if (t.warned) return;
    t.warned = true;
    const char* name = t.protocol == Protocol::Ddp ? "DDP" : "FlaschenTaschen";
    qCWarning(lcOutput).noquote() << QStringLiteral("%1 output to %2:%3: %4")
                                         .arg(QLatin1String(name), t.host)
                                         .arg(t.port)
                                         .arg(why);
}

}  // namespace glint
