// SPDX-License-Identifier: MIT
// What the board sends to two LED receivers for one changed panel frame:
// four DDP packets and one FlaschenTaschen picture, of the board's sizes, to
// two loopback ports in one system call, the DDP packets as one message the
// kernel cuts into them, as the board sends them. The bench's bare references
// send it to show the least that mirroring can cost.
#pragma once

#include <netinet/in.h>
#include <netinet/udp.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "ddp_encoder.h"
#include "flaschen_encoder.h"

namespace glint::bench {

class FrameSends {
public:
    FrameSends(uint16_t ddpPort, uint16_t flaschenPort)
        : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        for (auto [target, port] :
             {std::pair{&ddp_, ddpPort}, std::pair{&flaschen_, flaschenPort}}) {
            target->sin_family = AF_INET;
            target->sin_port = htons(port);
            target->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        }
        for (size_t offset = 0; offset < glint::kLedFrameBytes;
             offset += size_t(glint::kDdpMaxData)) {
            pieces_.push_back({header_.data(), size_t(glint::kDdpHeaderBytes)});
            pieces_.push_back(
                {frame_.data() + offset,
                 std::min<size_t>(glint::kDdpMaxData, glint::kLedFrameBytes - offset)});
        }
        pieces_.push_back({header_.data(), glint::kFlaschenHeader.size()});
        pieces_.push_back({frame_.data(), glint::kLedFrameBytes});

        msghdr& ddp = messages_[0].msg_hdr;
        ddp.msg_name = &ddp_;
        ddp.msg_namelen = sizeof ddp_;
        ddp.msg_iov = pieces_.data();
        ddp.msg_iovlen = pieces_.size() - 2;
        ddp.msg_control = control_.data();
        ddp.msg_controllen = control_.size();
        cmsghdr* c = CMSG_FIRSTHDR(&ddp);
        c->cmsg_level = SOL_UDP;
        c->cmsg_type = UDP_SEGMENT;
        c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
        const auto segment = uint16_t(glint::kDdpHeaderBytes + glint::kDdpMaxData);
        std::memcpy(CMSG_DATA(c), &segment, sizeof segment);

        msghdr& picture = messages_[1].msg_hdr;
        picture.msg_name = &flaschen_;
        picture.msg_namelen = sizeof flaschen_;
        picture.msg_iov = &pieces_[pieces_.size() - 2];
        picture.msg_iovlen = 2;
    }
    void Send() {
        frame_[0] = uint8_t(frame_[0] + 1);  // a changed frame, as a scroll step gives
        sendmmsg(socket_, messages_.data(), unsigned(messages_.size()), MSG_DONTWAIT);
    }

private:
    int socket_;
    sockaddr_in ddp_{}, flaschen_{};
    std::array<uint8_t, 16> header_{};
    std::array<uint8_t, glint::kLedFrameBytes> frame_{};
    std::array<mmsghdr, 2> messages_{};
    std::vector<iovec> pieces_;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(uint16_t))> control_{};
};

}  // namespace glint::bench
