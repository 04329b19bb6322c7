// SPDX-License-Identifier: MIT
// DDP and FlaschenTaschen receivers on loopback for end-to-end tests: they
// decode what a real board sends and keep every whole frame.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUdpSocket>
#include <functional>
#include <string>
#include <vector>

#include "../output/wire_decoders.h"
#include "e2e_support.h"

namespace glint::e2e {

inline constexpr int kLedWait = 15000;
inline constexpr int kColumns = 48, kRows = 32;
inline constexpr size_t kFrameBytes = size_t(kColumns) * kRows * 3;

using Frame = std::vector<uint8_t>;

inline uint32_t Pixel(const Frame& f, int c, int r) {
    const size_t i = (size_t(r) * kColumns + c) * 3;
    return uint32_t(f[i]) << 16 | uint32_t(f[i + 1]) << 8 | f[i + 2];
}

// What the frame shows as dots: lit where the pixel has the lit colour.
inline PanelDots LitDots(const Frame& f) {
    PanelDots d{};
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) d[c][r] = Pixel(f, c, r) == kLitColour;
    return d;
}

class Receivers {
public:
    Receivers() : ddp_(kFrameBytes) {
        EXPECT_TRUE(ddpSocket_.bind(QHostAddress::LocalHost, 0));
        EXPECT_TRUE(ftSocket_.bind(QHostAddress::LocalHost, 0));
        // Room for the frames of a second or two while a loaded machine keeps
        // the test from reading (the kernel may cap it lower).
        for (QUdpSocket* s : {&ddpSocket_, &ftSocket_})
            s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 << 20);
    }
    int DdpPort() const { return ddpSocket_.localPort(); }
    int FlaschenPort() const { return ftSocket_.localPort(); }

    // Takes in whatever has arrived.
    void Poll() {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (const Frame& d : Read(ddpSocket_))
            if (auto f = ddp_.Feed(d)) ddpFrames.push_back(*f);
        for (const Frame& d : Read(ftSocket_)) {
            const auto img = test::DecodePpm(d);
            if (!img || img->width != kColumns || img->height != kRows || img->maxval != 255)
                ftErrors++;
            else
                ftFrames.push_back(img->pixels);
        }
    }
    bool WaitUntil(const std::function<bool()>& done, int ms = kLedWait) {
        QElapsedTimer t;
        t.start();
        for (Poll(); !done(); Poll())
            if (t.elapsed() > ms) return false;
        return true;
    }
    const std::vector<std::string>& DdpErrors() const { return ddp_.errors; }
    const std::vector<uint8_t>& DdpSequences() const { return ddp_.sequences; }

    std::vector<Frame> ddpFrames, ftFrames;
    int ftErrors = 0;

private:
    static std::vector<Frame> Read(QUdpSocket& s) {
        std::vector<Frame> out;
        while (s.hasPendingDatagrams()) {
            Frame d(size_t(std::max<qint64>(0, s.pendingDatagramSize())));
            s.readDatagram(reinterpret_cast<char*>(d.data()), qint64(d.size()));
            out.push_back(std::move(d));
        }
        return out;
    }
    QUdpSocket ddpSocket_, ftSocket_;
    test::DdpDecoder ddp_;
};

}  // namespace glint::e2e
