// SPDX-License-Identifier: MIT
#include "datagram_batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace glint {

UdpAddress UdpAddressV4(uint32_t hostOrderAddress, uint16_t port) {
    UdpAddress a;
    auto* in = reinterpret_cast<sockaddr_in*>(&a.address);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    in->sin_addr.s_addr = htonl(hostOrderAddress);
    a.length = sizeof(sockaddr_in);
    return a;
}

UdpAddress UdpAddressV6(const uint8_t (&bytes)[16], uint32_t scopeId, uint16_t port) {
    UdpAddress a;
    auto* in = reinterpret_cast<sockaddr_in6*>(&a.address);
    in->sin6_family = AF_INET6;
    in->sin6_port = htons(port);
    std::memcpy(&in->sin6_addr, bytes, sizeof bytes);
    in->sin6_scope_id = scopeId;
    a.length = sizeof(sockaddr_in6);
    return a;
}

DatagramBatch::~DatagramBatch() {
    if (v4_ >= 0) close(v4_);
    if (v6_ >= 0) close(v6_);
}

bool DatagramBatch::Add(const UdpAddress& to, int sender, const void* first, size_t firstSize,
                        const void* second, size_t secondSize) {
    if (count_ == kMaxDatagrams || sender < 0 || sender >= kMaxSenders) return false;
    const size_t i = count_++;
    to_[i] = to;
    sender_[i] = sender;
    pieces_[2 * i] = {const_cast<void*>(first), firstSize};
    pieces_[2 * i + 1] = {const_cast<void*>(second), secondSize};
    msghdr& h = headers_[i];
    h = {};
    h.msg_name = &to_[i].address;
    h.msg_namelen = to_[i].length;
    h.msg_iov = &pieces_[2 * i];
    h.msg_iovlen = secondSize ? 2 : 1;
    return true;
}

int DatagramBatch::Socket(int family) {
    int& fd = family == AF_INET ? v4_ : v6_;
    if (fd < 0) {
        fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // Never waits: a full send buffer drops the frame, the next one follows.
        if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return fd;
}

void DatagramBatch::Fail(size_t datagram, int error) {
    const int sender = sender_[datagram];
    // Buffers full for a moment: this frame is dropped, nothing is wrong.
    if (error != EAGAIN && error != EWOULDBLOCK && error != ENOBUFS && !errors_[size_t(sender)])
        errors_[size_t(sender)] = error;
    for (size_t i = datagram; i < count_; ++i)
        if (sender_[i] == sender) to_[i].length = 0;  // the rest of its frame stays home
}

void DatagramBatch::SendFamily(int family) {
    // The family's datagrams, in order, still to go.
    size_t pending[kMaxDatagrams];
    size_t n = 0;
    auto collect = [&] {
        n = 0;
        for (size_t i = 0; i < count_; ++i)
            if (to_[i].length && to_[i].address.ss_family == family) pending[n++] = i;
    };
    collect();
    if (n == 0) return;
    const int fd = Socket(family);
    if (fd < 0) {
        const int error = errno;
        for (size_t k = 0; k < n; ++k)
            if (to_[pending[k]].length) Fail(pending[k], error);
        return;
    }
    while (n > 0) {
#if defined(__linux__)
        mmsghdr messages[kMaxDatagrams];
        for (size_t k = 0; k < n; ++k) messages[k] = {headers_[pending[k]], 0};
        ++calls_;
        const int sent = sendmmsg(fd, messages, unsigned(n), MSG_DONTWAIT | MSG_NOSIGNAL);
        const size_t done = sent > 0 ? size_t(sent) : 0;
#else
        size_t done = 0;
        int sent = 0;
        for (; done < n; ++done) {
            ++calls_;
            if (sendmsg(fd, &headers_[pending[done]], MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
                sent = -1;
                break;
            }
        }
#endif
        for (size_t k = 0; k < done; ++k) to_[pending[k]].length = 0;
        // The first datagram not sent failed (sendmmsg tells its error only
        // when it is the first of a call).
        if (sent < 0) Fail(pending[done], errno);
        collect();
    }
}

void DatagramBatch::Send() {
    errors_.fill(0);
    calls_ = 0;
    SendFamily(AF_INET);
    SendFamily(AF_INET6);
    count_ = 0;
}

}  // namespace glint
