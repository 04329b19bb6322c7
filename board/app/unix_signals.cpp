// SPDX-License-Identifier: MIT
#include "unix_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace glint {
namespace {

// Carries SIGTERM, SIGINT and SIGHUP out of handler context as single bytes. The pair is shared by
// the whole process, since a plain handler has no object to reach. Construction goes pair,
// notifier, handlers, and destruction undoes it in the opposite order, so the handler never runs
// without a descriptor to write to.
int pair_[2] = {-1, -1};  // [0] written by the handler, [1] read on the GUI thread
constexpr int kHandled[] = {SIGTERM, SIGINT, SIGHUP};

void Handler(int signal) {
    // The interrupted code may be about to read errno, and write can change it.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pair drops the signal; one of its kind is already waiting.
    (void)!::write(pair_[0], &number, 1);
    errno = saved;
}

}  // namespace

UnixSignals::UnixSignals(QObject* parent) : QObject(parent) {
    // Without a pair no handler is installed, so the signals keep the handling they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair_) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pair_[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &UnixSignals::Read);
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kHandled) ::sigaction(signal, &action, nullptr);
}

UnixSignals::~UnixSignals() {
    for (int signal : kHandled) std::signal(signal, SIG_DFL);
    notifier_.reset();
    for (int& fd : pair_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

const char* UnixSignals::Name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

void UnixSignals::Read() {
    unsigned char number = 0;
    // The socket does not block, so several waiting signals are taken in one call and an empty
    // pair ends the loop.
    while (::read(pair_[1], &number, 1) == 1) {
        if (number == SIGHUP)
            emit reloadRequested();
        else
            emit stopRequested(number);
    }
}

}  // namespace glint
