// SPDX-License-Identifier: MIT
#include "sender.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "protocol.h"

namespace glint {
namespace {

constexpr int kClockSettleMs = 500;

// True when the connection behind fd ended with a reset from the peer.
bool EndedByReset(int fd) {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (fd < 0 || getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
    // An orderly close leaves our end waiting to close (CLOSE_WAIT); a reset ends it outright.
    return info.tcpi_state == TCP_CLOSE;
}

}  // namespace

Sender::Sender(SendRequest request, QObject* parent)
    : QObject(parent), request_(std::move(request)) {
    replyTimer_.setSingleShot(true);
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(kClockSettleMs);
    connect(&socket_, &CConnectSocket::ConnectFinished, this, &Sender::OnConnectFinished);
    connect(&socket_, &CConnectSocket::Received, this, &Sender::OnReceived);
    connect(&socket_, &CConnectSocket::Closed, this, &Sender::OnClosed);
    connect(&socket_, &CConnectSocket::AllWritten, this, [this] {
        if (!request_.awaitReply && !settleTimer_.isActive()) settleTimer_.start();
    });
    connect(&settleTimer_, &QTimer::timeout, this, &Sender::Succeed);
    connect(&replyTimer_, &QTimer::timeout, this, [this] { Fail("no reply within the timeout"); });
}

Sender::~Sender() { EndWatch(); }

void Sender::EndWatch() {
    if (watch_ >= 0) ::close(watch_);
    watch_ = -1;
}

void Sender::Start() {
    socket_.ConnectServer(request_.port, QString::fromStdString(request_.host));
}

void Sender::OnConnectFinished(CConnectSocket*, bool connected) {
    if (!connected) {
        Fail("cannot connect to " + request_.host + ":" + std::to_string(request_.port));
        return;
    }
    if (const qintptr fd = socket_.SocketDescriptor(); fd >= 0) watch_ = ::dup(int(fd));
    if (!socket_.SendText(request_.text)) {
        Fail("sending failed");
        return;
    }
    if (request_.awaitReply) {
        if (request_.timeoutSeconds)
            replyTimer_.start(static_cast<int>(std::ceil(*request_.timeoutSeconds * 1000)));
    } else if (socket_.BytesToWrite() == 0) {
        settleTimer_.start();
    }
}

void Sender::OnClosed() {
    if (EndedByReset(watch_)) {
        Fail(
            "the board refused the connection: it serves at most 8 connections at a time "
            "(try again when one has ended), and only hosts that its AllowFrom setting allows");
        return;
    }
    Fail(request_.awaitReply ? "the board closed the connection before the reply came"
                             : "the board closed the connection before the command was taken");
}

void Sender::OnReceived(CConnectSocket*, const QByteArray& text) {
    if (request_.awaitReply && text == QByteArray(kReplyOk.data(), kReplyOk.size())) Succeed();
}

void Sender::Succeed() { Finish(0, {}); }

void Sender::Fail(const std::string& reason) { Finish(kExitFailure, reason); }

// The first verdict wins; a later timer or socket event finds the run over.
void Sender::Finish(int exitCode, const std::string& reason) {
    if (done_) return;
    done_ = true;
    replyTimer_.stop();
    settleTimer_.stop();
    socket_.Close();
    EndWatch();
    if (!reason.empty()) std::fprintf(stderr, "glint-send: %s\n", reason.c_str());
    emit Finished(exitCode);
}

}  // namespace glint
