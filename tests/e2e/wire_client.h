// SPDX-License-Identifier: MIT
// A plain blocking test client speaking the signboard's framing over loopback.
#pragma once

#include <QTcpSocket>
#include <string>
#include <vector>

#include "frame_reader.h"

namespace glint::e2e {

class WireClient {
public:
    bool Connect(int port, int timeoutMs = 10000);
    bool SendFrame(const std::string& text);
    bool SendRaw(const QByteArray& bytes);
    // Waits up to timeoutMs for the next frame; false on timeout or close.
    bool Receive(std::string& text, int timeoutMs);
    // Frames that arrive within waitMs (used to prove that nothing more comes).
    std::vector<std::string> Drain(int waitMs);
    void Abort() { socket_.abort(); }
    void Close();

private:
    QTcpSocket socket_;
    FrameReader reader_;
    std::vector<std::string> pending_;
};

// A port that is free on loopback right now.
int FreePort();

}  // namespace glint::e2e
