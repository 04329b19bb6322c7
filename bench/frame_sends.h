// SPDX-License-Identifier: MIT
// What the board sends to two LED receivers for one changed panel frame:
// four DDP packets and one FlaschenTaschen picture, of the board's sizes, to
// two loopback ports in one system call. The bench's bare references send it
// to show the least that mirroring can cost.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "led_output.h"

namespace glint::bench {

class FrameSends {
public:
    FrameSends(uint16_t ddpPort, uint16_t flaschenPort) : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        for (auto [target, port] : {std::pair{&ddp_, ddpPort}, std::pair{&flaschen_, flaschenPort}}) {
            target->sin_family = AF_INET;
            target->sin_port = htons(port);
            target->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        }
        for (size_t offset = 0; offset < glint::kLedFrameBytes; offset += size_t(glint::kDdpMaxData))
            Add(&ddp_, glint::kDdpHeaderBytes,
                std::min<size_t>(glint::kDdpMaxData, glint::kLedFrameBytes - offset));
        Add(&flaschen_, glint::kFlaschenHeader.size(), glint::kLedFrameBytes);
        for (size_t i = 0; i < messages_.size(); ++i) {
            messages_[i].msg_hdr.msg_iov = &pieces_[2 * i];
            messages_[i].msg_hdr.msg_iovlen = 2;
        }
    }
    void Send() {
        frame_[0] = uint8_t(frame_[0] + 1);  // a changed frame, as a scroll step gives
        sendmmsg(socket_, messages_.data(), unsigned(messages_.size()), MSG_DONTWAIT);
    }

private:
    void Add(sockaddr_in* to, size_t headerBytes, size_t dataBytes) {
        mmsghdr m{};
        m.msg_hdr.msg_name = to;
        m.msg_hdr.msg_namelen = sizeof(*to);
        messages_.push_back(m);
        pieces_.push_back({header_.data(), headerBytes});
        pieces_.push_back({frame_.data(), dataBytes});
    }
    int socket_;
    sockaddr_in ddp_{}, flaschen_{};
    std::array<uint8_t, 16> header_{};
    std::array<uint8_t, glint::kLedFrameBytes> frame_{};
    std::vector<mmsghdr> messages_;
    std::vector<iovec> pieces_;
};

}  // namespace glint::bench
