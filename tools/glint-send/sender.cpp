#include "sender.h"

#include <cmath>
#include <cstdio>

#include "protocol.h"

namespace glint {
namespace {

// A board that serves its most connections closes the next one as soon as it
// accepts it; a close this soon after connecting is taken for that.
constexpr int kClosedAtOnceMs = 2000;
constexpr int kClockSettleMs = 500;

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

void Sender::Start() {
    socket_.ConnectServer(request_.port, QString::fromStdString(request_.host));
}

void Sender::OnConnectFinished(int, bool connected) {
    if (!connected) {
        Fail("cannot connect to " + request_.host + ":" + std::to_string(request_.port));
        return;
    }
    sinceConnected_.start();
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
    if (sinceConnected_.isValid() && sinceConnected_.elapsed() < kClosedAtOnceMs) {
        Fail(
            "the board closed the connection at once: it serves at most 8 connections at a "
            "time; try again when one has ended");
        return;
    }
    Fail(request_.awaitReply ? "the board closed the connection before the reply came"
                             : "the board closed the connection before the command was taken");
}

void Sender::OnReceived(int, const QByteArray& text) {
    if (request_.awaitReply && text == QByteArray(kReplyOk.data(), kReplyOk.size())) Succeed();
}

void Sender::Succeed() {
    if (done_) return;
    done_ = true;
    replyTimer_.stop();
    settleTimer_.stop();
    socket_.Close();
    emit Finished(0);
}

void Sender::Fail(const std::string& reason) {
    if (done_) return;
    done_ = true;
    replyTimer_.stop();
    settleTimer_.stop();
    socket_.Close();
    std::fprintf(stderr, "glint-send: %s\n", reason.c_str());
    emit Finished(kExitFailure);
}

}  // namespace glint
