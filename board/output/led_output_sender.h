// Sends the panel's dots to LED matrices after every painted frame: DDP and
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
#include <QUdpSocket>
#include <optional>
#include <vector>

#include "led_output.h"

namespace glint {

class LedOutputSender : public QObject {
    Q_OBJECT
public:
    // Targets from the settings; `ddp` / `flaschen` (from the command line)
    // take the place of the stored host and port for this run.
    explicit LedOutputSender(const OutputSettings& settings,
                             const std::optional<HostPort>& ddp = std::nullopt,
                             const std::optional<HostPort>& flaschen = std::nullopt,
                             QObject* parent = nullptr);

    bool Enabled() const { return !targets_.empty(); }

    // Called after every paint. Sends when the dots changed; a frame the
    // panel would not paint leaves the last one standing.
    void PanelPainted(const DisplayState& d, const PanelColours& colours,
                      const PaintParams& params);

    // How often a still picture is sent again, so a receiver that restarted
    // gets one.
    static constexpr int kRepeatMs = 1000;

private:
    enum class Protocol { Ddp, Flaschen };
    struct Target {
        Protocol protocol;
        QString host;
        quint16 port = 0;
        QHostAddress address;  // null until the lookup has finished
        bool warned = false;
    };

    void AddTarget(Protocol protocol, const QString& host, int port);
    void Lookup(size_t index);
    void SendFrame();
    void Warn(Target& t, const QString& why);

    OutputSettings settings_;
    std::vector<Target> targets_;
    QUdpSocket socket_;
    QTimer repeat_;
    QElapsedTimer sinceSend_;
    LedFrame shown_{};  // the panel's dots, as last painted
    bool haveFrame_ = false;
    uint8_t sequence_ = 0;
};

}  // namespace glint
