// SPDX-License-Identifier: MIT
// The listening side of glint-ledview: one UDP port, each datagram decoded as
// an LED matrix would (DDP or FlaschenTaschen) into the picture shown.
#pragma once

#include <QObject>
#include <QString>
#include <QUdpSocket>

#include "led_decoders.h"
#include "ledview_options.h"

namespace glint {

class LedReceiver : public QObject {
    Q_OBJECT
public:
    explicit LedReceiver(const LedViewOptions& options, QObject* parent = nullptr);

    // Binds the port on every address. False with the reason in Error().
    bool Listen();
    QString Error() const { return socket_.errorString(); }
    quint16 Port() const { return socket_.localPort(); }

    // Dots in row order from the top-left, serpentine wiring undone.
    const LedPicture& Picture() const { return picture_; }
    const LedViewOptions& Options() const { return options_; }
    int Frames() const { return frames_; }
    int Dropped() const { return dropped_; }  // malformed datagrams

signals:
    void PictureChanged();

private:
    void ReadPending();

    LedViewOptions options_;
    QUdpSocket socket_;
    DdpReceiver ddp_;
    LedPicture picture_;
    int frames_ = 0;
    int dropped_ = 0;
};

}  // namespace glint
