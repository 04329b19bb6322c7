// SPDX-License-Identifier: MIT
#include "led_receiver.h"

#include <QNetworkDatagram>

namespace glint {

LedReceiver::LedReceiver(const LedViewOptions& options, QObject* parent)
    : QObject(parent),
      options_(options),
      socket_(this),
      ddp_(options.width, options.height),
      picture_(options.width, options.height) {
    connect(&socket_, &QUdpSocket::readyRead, this, &LedReceiver::ReadPending);
}

bool LedReceiver::Listen() { return socket_.bind(QHostAddress::Any, quint16(options_.port)); }

void LedReceiver::ReadPending() {
    bool changed = false;
    while (socket_.hasPendingDatagrams()) {
        const QByteArray d = socket_.receiveDatagram().data();
        const auto* bytes = reinterpret_cast<const uint8_t*>(d.constData());
        LedFeed fed;
        if (options_.protocol == LedProtocol::Ddp) {
            fed = ddp_.Feed(bytes, size_t(d.size()));
            if (fed == LedFeed::Shown) {
                picture_ = ddp_.Picture();
                if (options_.layout == kLayoutSerpentine)
                    ReverseOddRows(picture_.rgb.data(), picture_.width, picture_.height);
            }
        } else {
            fed = DrawFlaschenDatagram(bytes, size_t(d.size()), picture_);
        }
        if (fed == LedFeed::Shown) {
            ++frames_;
            changed = true;
        } else if (fed == LedFeed::Malformed) {
            ++dropped_;
        }
    }
    // One repaint for a burst of datagrams.
    if (changed) emit PictureChanged();
}

}  // namespace glint
