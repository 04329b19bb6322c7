// SPDX-License-Identifier: MIT
// The machine's own floor under the bare Qt references: a plain process with
// no Qt that wakes 20 times a second on a timerfd, and with
// --send DDP_PORT,FLASCHEN_PORT also sends a changed frame's datagrams at
// every wake. What the bare Qt process costs above it is Qt's event loop.
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "frame_sends.h"

int main(int argc, char* argv[]) {
    std::unique_ptr<glint::bench::FrameSends> sends;
    if (argc == 3 && std::strcmp(argv[1], "--send") == 0) {
        unsigned ddp = 0, flaschen = 0;
        if (std::sscanf(argv[2], "%u,%u", &ddp, &flaschen) != 2) {
            std::fprintf(stderr, "usage: bare_loop [--send DDP_PORT,FLASCHEN_PORT]\n");
            return 2;
        }
        sends = std::make_unique<glint::bench::FrameSends>(uint16_t(ddp), uint16_t(flaschen));
    }
    const int timer = timerfd_create(CLOCK_MONOTONIC, 0);
    const itimerspec every{{0, 50'000'000}, {0, 50'000'000}};
    if (timer < 0 || timerfd_settime(timer, 0, &every, nullptr) != 0) {
        std::perror("bare_loop: timerfd");
        return 1;
    }
    for (;;) {
        pollfd wait{timer, POLLIN, 0};
        if (poll(&wait, 1, -1) < 0) continue;
        uint64_t expirations = 0;
        if (read(timer, &expirations, sizeof(expirations)) < 0) continue;
        if (sends) sends->Send();
    }
}
