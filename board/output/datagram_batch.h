// SPDX-License-Identifier: MIT
// The datagrams of one LED frame, sent in one system call where the platform
// has one (sendmmsg on Linux), else one by one. Buffers are the callers': a
// datagram is up to two pieces (a header and the frame's bytes), so nothing is
// copied or allocated per frame. Sending never waits.
//
// Datagrams queued one after another to the same address, all of one size
// but the last (which may be shorter), go as one message that the kernel cuts
// into those same datagrams (UDP segmentation offload, Linux): one pass
// through the network stack instead of one per datagram. A sender whose
// segmented message the system cannot cut sends its datagrams one by one
// from then on.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace glint {

struct UdpAddress {
    sockaddr_storage address{};
    socklen_t length = 0;  // 0: none
};
// An IPv4 or IPv6 address (16 bytes, network order) with a port.
UdpAddress UdpAddressV4(uint32_t hostOrderAddress, uint16_t port);
UdpAddress UdpAddressV6(const uint8_t (&bytes)[16], uint32_t scopeId, uint16_t port);

class DatagramBatch {
public:
    static constexpr size_t kMaxDatagrams = 16;
    static constexpr int kMaxSenders = 4;  // senders a datagram is marked with: 0..3

    DatagramBatch() = default;
    ~DatagramBatch();
    DatagramBatch(const DatagramBatch&) = delete;
    DatagramBatch& operator=(const DatagramBatch&) = delete;

    void Clear() { count_ = 0; }
    // Queues one datagram of `first` then `second` (which may be empty) to
    // `to`, on behalf of `sender`. False when the batch is full.
    bool Add(const UdpAddress& to, int sender, const void* first, size_t firstSize,
             const void* second, size_t secondSize);
    // Sends what was queued. A datagram the system refuses ends its sender's
    // part of the batch: Error(sender) then holds errno; 0 for the others.
    // A full send buffer drops the rest of the sender's frame quietly.
    void Send();
    int Error(int sender) const { return errors_[size_t(sender)]; }
    // How many system calls the last Send made: one per address family used,
    // and one more for each refusal it met.
    int Calls() const { return calls_; }
    // The socket used for one address family (AF_INET, AF_INET6), made when
    // first needed; -1 when it cannot be made.
    int Socket(int family);

private:
    void SendFamily(int family);
    void Fail(size_t datagram, int error);

    std::array<UdpAddress, kMaxDatagrams> to_{};
    std::array<int, kMaxDatagrams> sender_{};
    std::array<iovec, 2 * kMaxDatagrams> pieces_{};
    std::array<msghdr, kMaxDatagrams> headers_{};
    // A segmented message's control block: the size its datagrams are cut to.
    struct alignas(cmsghdr) SegmentControl {
        char bytes[CMSG_SPACE(sizeof(uint16_t))];
    };
    std::array<SegmentControl, kMaxDatagrams> segmentControl_{};
    size_t count_ = 0;
    std::array<int, kMaxSenders> errors_{};
    std::array<bool, kMaxSenders> unsegmented_{};  // the system refused a segmented message
    int v4_ = -1;                                  // sockets, made when first needed
    int v6_ = -1;
    bool v4Segments_ = false;  // the kernel cuts segmented messages on that socket
    bool v6Segments_ = false;
    int calls_ = 0;
};

}  // namespace glint
