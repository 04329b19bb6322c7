// SPDX-License-Identifier: MIT
#include "datagram_batch.h"

#include <fcntl.h>
#include <netinet/udp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace glint {

namespace {

#if defined(__linux__) && defined(UDP_SEGMENT)
constexpr bool kCanSegment = true;
#else
constexpr bool kCanSegment = false;
constexpr int UDP_SEGMENT = 0;
#endif
// Well inside what one UDP message may carry (64 KiB less its headers).
constexpr size_t kMaxSegmentedBytes = 60000;

size_t DatagramSize(const msghdr& h) {
    size_t size = 0;
    for (size_t k = 0; k < size_t(h.msg_iovlen); ++k) size += h.msg_iov[k].iov_len;
    return size;
}

bool SameAddress(const UdpAddress& a, const UdpAddress& b) {
    return a.length == b.length && std::memcmp(&a.address, &b.address, a.length) == 0;
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS; }

// What a kernel or a path that cannot cut a segmented message answers. Any
// other error (no route, refused) would meet the datagrams one by one too.
bool CannotSegment(int error) {
    return error == EINVAL || error == EIO || error == EMSGSIZE || error == ENOPROTOOPT ||
           error == EOPNOTSUPP;
}

}  // namespace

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
        // A kernel without segmentation would ignore the size it is given
        // and send a run as one long datagram: ask it first.
        int size = 0;
        socklen_t length = sizeof size;
        (family == AF_INET ? v4Segments_ : v6Segments_) =
            kCanSegment && fd >= 0 && getsockopt(fd, SOL_UDP, UDP_SEGMENT, &size, &length) == 0;
    }
    return fd;
}

void DatagramBatch::Fail(size_t datagram, int error) {
    const int sender = sender_[datagram];
    // Buffers full for a moment: this frame is dropped, nothing is wrong.
    if (!WouldBlock(error) && !errors_[size_t(sender)]) errors_[size_t(sender)] = error;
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
    const bool segments = family == AF_INET ? v4Segments_ : v6Segments_;
    while (n > 0) {
        // Messages: each one datagram, or a run of them cut by the kernel.
        size_t first[kMaxDatagrams];  // its first datagram (index into pending)
        size_t runs[kMaxDatagrams];   // how many datagrams it carries
        size_t m = 0;
        for (size_t k = 0; k < n;) {
            const size_t i = pending[k];
            const size_t size = DatagramSize(headers_[i]);
            size_t run = 1, bytes = size;
            if (segments && !unsegmented_[size_t(sender_[i])]) {
                // Only neighbours in the queue: their pieces lie side by side.
                while (k + run < n && pending[k + run] == i + run) {
                    const size_t j = i + run;
                    const size_t next = DatagramSize(headers_[j]);
                    if (sender_[j] != sender_[i] || !SameAddress(to_[j], to_[i]) || next > size ||
                        next == 0 || bytes + next > kMaxSegmentedBytes)
                        break;
                    ++run;
                    bytes += next;
                    if (next < size) break;  // only the last may be shorter
                }
            }
            first[m] = k;
            runs[m] = run;
            ++m;
            k += run;
        }
#if defined(__linux__)
        mmsghdr messages[kMaxDatagrams];
        for (size_t k = 0; k < m; ++k) {
            const size_t i = pending[first[k]];
            messages[k] = {headers_[i], 0};
            if (runs[k] == 1) continue;
            msghdr& h = messages[k].msg_hdr;
            h.msg_iov = &pieces_[2 * i];
            h.msg_iovlen = 2 * runs[k];  // an empty second piece is empty, nothing more
            h.msg_control = segmentControl_[k].bytes;
            h.msg_controllen = sizeof segmentControl_[k].bytes;
            cmsghdr* c = CMSG_FIRSTHDR(&h);
            c->cmsg_level = SOL_UDP;
            c->cmsg_type = UDP_SEGMENT;
            c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
            const auto segment = uint16_t(DatagramSize(headers_[i]));
            std::memcpy(CMSG_DATA(c), &segment, sizeof segment);
        }
        ++calls_;
        const int sent = sendmmsg(fd, messages, unsigned(m), MSG_DONTWAIT | MSG_NOSIGNAL);
        const size_t done = sent > 0 ? size_t(sent) : 0;
#else
        size_t done = 0;
        int sent = 0;
        for (; done < m; ++done) {
            ++calls_;
            if (sendmsg(fd, &headers_[pending[first[done]]], MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
                sent = -1;
                break;
            }
        }
#endif
        for (size_t k = 0; k < done; ++k)
            for (size_t r = 0; r < runs[k]; ++r) to_[pending[first[k] + r]].length = 0;
        // The first message not sent failed (sendmmsg tells its error only
        // when it is the first of a call).
        if (sent < 0) {
            const int error = errno;
            const size_t i = pending[first[done]];
            if (runs[done] > 1 && CannotSegment(error))
                unsegmented_[size_t(sender_[i])] = true;  // again, one by one
            else
                Fail(i, error);
        }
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
