// SPDX-License-Identifier: MIT
// Sends the panel's dots to LED matrices whenever the panel changes: DDP and
// FlaschenTaschen over UDP. Nothing here may hold up painting: host names are
// looked up once in the background, datagrams go out without waiting, and a
// target that cannot be reached is warned about once on standard error and
// then dropped from silently.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <vector>

#include "datagram_batch.h"
#include "ddp_encoder.h"
#include "flaschen_encoder.h"
#include "host_port.h"
#include "led_frame.h"
#include "output_settings.h"

namespace glint {

// Targets given on the command line for one run (--ddp, --flaschen, read with
// the board's other options); they take the place of the stored host and port.
struct LedOutputTargets {
    std::optional<HostPort> ddp;
    std::optional<HostPort> flaschen;
};

class LedOutputSender : public QObject {
    Q_OBJECT
public:
    // Targets from the settings, or from the command line where given.
    explicit LedOutputSender(const OutputSettings& settings, const LedOutputTargets& targets = {},
                             QObject* parent = nullptr);
    // Abandons host lookups still running, so none answers a sender that is gone.
    ~LedOutputSender() override;

    bool Enabled() const { return !targets_.empty(); }
    // True while a host name is still being looked up.
    bool LookupsPending() const { return !lookups_.empty(); }

    // Called whenever the panel is brought up to date. When the dots changed,
    // the frame goes out at once, without waiting; a frame the panel would
    // not paint leaves the last one standing. The frame is built from the
    // columns that changed only.
    void PanelPainted(const DisplayState& d, const PanelColours& colours,
                      const PaintParams& params);

    // At start: the panel as it stands goes out at once, so a matrix never
    // keeps the picture of an earlier run; a panel that paints nothing yet
    // goes out unlit. From then on the picture is repeated once a second
    // in every mode.
    void Begin(const DisplayState& d, const PanelColours& colours, const PaintParams& params);
    // A new brightness (0..255): the panel as it stands goes out at once in it.
    void SetBrightness(int brightness, const DisplayState& d, const PanelColours& colours,
                       const PaintParams& params);
    // At a clean stop: one frame of unlit dots, so the matrix goes dark.
    void SendUnlit(const PanelColours& colours, const PaintParams& params);

    // How often a still picture is sent again, so a receiver that restarted
    // gets one.
    static constexpr int kRepeatMs = 1000;
    // Each target as the last frame left it, for health reports.
    struct TargetState {
        QString protocol;  // "ddp" or "flaschen"
        QString host;
        int port;
        bool reachable;  // looked up, and the last send went out
    };
    std::vector<TargetState> Targets() const;
    // Frames sent so far, and system calls the last one took (for tests).
    int FramesSent() const { return framesSent_; }
    int LastSendCalls() const { return batch_.Calls(); }

private:
    enum class Protocol { Ddp, Flaschen };
    struct Target {
        Protocol protocol;
        QString host;
        quint16 port = 0;
        QHostAddress address;  // null until the lookup has finished
        UdpAddress udp;        // the same for the socket
        bool warned = false;
        bool failing = false;  // the last send failed: only the repeat tries again
    };

    void AddTarget(Protocol protocol, const QString& host, int port);
    void Lookup(size_t index);
    // retry: also targets whose last send failed.
    void SendFrame(bool retry);
    void Warn(Target& t, const QString& why);

    void Resolved(Target& t, const QHostAddress& address);

    OutputSettings settings_;
    std::vector<Target> targets_;
    QTimer repeat_;
    QElapsedTimer sinceSend_;
    LedFrameBuilder frame_;  // the panel's dots, as last painted
    LedFrame wired_{};       // the same in the order the DDP matrix is wired
    std::array<std::array<uint8_t, kDdpHeaderBytes>, kDdpFramePackets> ddpHeaders_{};
    DatagramBatch batch_;
    uint8_t sequence_ = 0;
    int framesSent_ = 0;
    std::vector<int> lookups_;  // ids of host lookups not yet answered
};

}  // namespace glint
