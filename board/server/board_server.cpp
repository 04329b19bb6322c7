#include "board_server.h"

namespace glint {

BoardServer::BoardServer(Board& board, QObject* parent)
    : QObject(parent),
      board_(board),
      worker_(board, [this](uint64_t connection, const std::string& reply) {
          // A connection that has gone drops the reply in the socket layer too.
          if (listener_) listener_->SendText(connection, reply);
      }) {}

bool BoardServer::Start(int port) {
    port_ = port;
    error_.clear();
    // Gone at once, so its port is free again for the new listener.
    delete listener_;
    listener_ = new CListenSocket(this);
    connect(listener_, &CListenSocket::Received, this, &BoardServer::OnReceived);
    connect(listener_, &CListenSocket::ConnectionClosed, this,
            [this](int, quint64 connection) { worker_.ConnectionClosed(connection); });
    if (!listener_->StartListening(port)) {
        error_ = QStringLiteral("ポート %1 で待ち受けできません。").arg(port);
        return false;
    }
    port_ = listener_->Port();  // the port actually bound (port 0 picks one)
    return true;
}

bool BoardServer::Restart(int port) { return Start(port); }

void BoardServer::FinishForClose() {
    // The running command's reply still goes out; nothing new is taken.
    if (listener_) disconnect(listener_, &CListenSocket::Received, this, &BoardServer::OnReceived);
    worker_.FinishForClose();
}

void BoardServer::OnReceived(int id, quint64 connection, const QByteArray& text) {
    if (id != port_) return;  // a message of an old listener
    if (!worker_.Enqueue(std::string_view(text.constData(), size_t(text.size())), connection)) {
        // A client that floods its queue loses its own connection; the
        // others go on being served.
        listener_->Close(connection);
        return;
    }
    emit WorkQueued();
}

}  // namespace glint
