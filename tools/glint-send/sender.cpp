#include "sender.h"

#include <cmath>
#include <cstdio>

#include "protocol.h"

namespace glint {

Sender::Sender(SendRequest request, QObject* parent)
    : QObject(parent), request_(std::move(request)) {
    replyTimer_.setSingleShot(true);
    connect(&socket_, &CConnectSocket::ConnectFinished, this, &Sender::OnConnectFinished);
    connect(&socket_, &CConnectSocket::Received, this, &Sender::OnReceived);
    connect(&socket_, &CConnectSocket::Closed, this, [this] {
        Fail(request_.awaitReply ? "connection closed before the reply came"
                                 : "connection closed before the command was sent");
    });
    connect(&socket_, &CConnectSocket::AllWritten, this, [this] {
        if (!request_.awaitReply) Succeed();
    });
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
    if (!socket_.SendText(request_.text)) {
        Fail("sending failed");
        return;
    }
    if (request_.awaitReply) {
        if (request_.timeoutSeconds)
            replyTimer_.start(static_cast<int>(std::ceil(*request_.timeoutSeconds * 1000)));
    } else if (socket_.BytesToWrite() == 0) {
        Succeed();
    }
}

void Sender::OnReceived(int, const QByteArray& text) {
    if (request_.awaitReply && text == QByteArray(kReplyOk.data(), kReplyOk.size())) Succeed();
}

void Sender::Succeed() {
    if (done_) return;
    done_ = true;
    replyTimer_.stop();
    socket_.Close();
    emit Finished(0);
}

void Sender::Fail(const std::string& reason) {
    if (done_) return;
    done_ = true;
    replyTimer_.stop();
    socket_.Close();
    std::fprintf(stderr, "glint-send: %s\n", reason.c_str());
    emit Finished(kExitFailure);
}

}  // namespace glint
