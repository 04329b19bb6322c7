// SPDX-License-Identifier: MIT
#include "web_remote.h"

#include <QHttpServer>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QTcpSocket>

#include "command_catalogue.h"
#include "command_hub.h"
#include "status_json.h"
#include "stored_credentials.h"

namespace glint {
namespace {

constexpr size_t kMaxSources = 256;

}  // namespace

WebRemote::WebRemote(CommandHub& hub, QObject* parent, WebLimits limits)
    : QObject(parent),
      hub_(hub),
      limits_(limits),
      access_(limits.checkTurnMs,
              [this](const std::string& reason, const QString& line) { Refusal(reason, line); }),
      mirror_(hub),
      routes_(hub, access_, order_),
      http_(std::make_unique<QHttpServer>()) {
    routes_.Use().submit = [this](const QString& peer, const CommandEntry& entry,
                                  const CommandRequest& request) {
        return Submit(peer, entry, request);
    };
    routes_.Use().serving = [this] { return tcp_ ? tcp_->Serving() : nullptr; };
    routes_.Install(*http_);
    throttleTimer_.setInterval(int(kLogThrottleMs));
    connect(&throttleTimer_, &QTimer::timeout, this, [this] {
        for (const std::string& line : throttle_.Flush(SteadyMs()))
            WebLog(QString::fromStdString(line));
        if (!throttle_.HoldsBack()) throttleTimer_.stop();
    });
}

WebRemote::~WebRemote() {
    // The answers owed go first, while the HTTP server they go through is
    // there; then the sockets, whose records are in members below.
    order_.Clear();
    http_.reset();
    for (const auto& [address, source] : sources_) hub_.CloseSource(source);
}

void WebRemote::SetCredentials(WebCredentials& credentials) {
    passwordRefused_.clear();
    access_.SetCredentials(credentials);
    if (content_) content_->SetCredentials(credentials);
}

void WebRemote::LoadCredentials(ProfileStore& store) {
    passwordRefused_.clear();
    access_.LoadCredentials(store);
    if (content_) content_->SetCredentials(access_.Credentials());
}

QString WebRemote::NewAdminPassword(ProfileStore& store, const QString& settingsFile) {
    const QString made = MakeAdminPassword(access_.Credentials(), store, settingsFile);
    if (!made.isEmpty()) access_.CloseSessions();
    return made;
}

void WebRemote::SetPassword(const QString& password) {
    passwordRefused_ = access_.SetPassword(password);
    if (content_) content_->SetCredentials(access_.Credentials());
}

void WebRemote::SetContent(ContentApi* content) {
    content_ = content;
    if (content_) content_->SetCredentials(access_.Credentials());
    routes_.SetContent(content);
}

void WebRemote::SetAllowList(AllowList allow) {
    allow_ = std::move(allow);
    if (tcp_) tcp_->SetAllowList(allow_);
}

bool WebRemote::Start(int port, const QHostAddress& address) {
    error_.clear();
    if (!passwordRefused_.isEmpty()) {
        error_ = QStringLiteral("Web: ") + passwordRefused_;
        return false;
    }
    if (!access_.HasSecret()) {
        WebLog(QStringLiteral(
            "not started: no password is set (Glint_board --web-password admin sets one)"));
        error_ = QStringLiteral(
            "Web: パスワードがありません。Glint_board --web-password admin で設定してください。");
        return false;
    }
    auto* tcp = new WebListener(
        limits_,
        [this](QTcpSocket* socket, const RequestHead& head, const QHostAddress& peer) {
            const WebAccess::Verdict verdict =
                access_.AtHead(head, peer, routes_.RuleAt(head.Path()));
            if (verdict.answer.kind == HeadAnswer::Kind::Go) order_.PushHead(socket, verdict.pre);
            return verdict.answer;
        },
        [this](QTcpSocket* socket) { mirror_.Take(socket); },
        [this](const std::string& reason, const QString& line) { Refusal(reason, line); });
    tcp->SetAllowList(allow_);
    const QString where = address == QHostAddress(QHostAddress::Any)
                              ? QStringLiteral("all addresses")
                              : address.toString();
    // Told once by the caller, in the words of its message box.
    if (!tcp->listen(address, quint16(port))) {
        error_ = QStringLiteral("Web: ポート %1 で待ち受けできません。").arg(port);
        delete tcp;
        return false;
    }
    http_->bind(tcp);
    tcp_ = tcp;
    address_ = address;
    port_ = tcp->serverPort();
    WebLog(QStringLiteral("listening on %1 port %2").arg(where).arg(port_));
    return true;
}

QString WebRemote::Url() const {
    QString host;
    if (address_ != QHostAddress(QHostAddress::Any) &&
        address_ != QHostAddress(QHostAddress::AnyIPv6)) {
        host = address_.toString();
    } else {
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (!a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol) {
                host = a.toString();
                break;
            }
        if (host.isEmpty()) host = QStringLiteral("127.0.0.1");
    }
    if (host.contains(':')) host = '[' + host + ']';
    return QStringLiteral("http://%1:%2/").arg(host).arg(port_);
}

void WebRemote::Refusal(const std::string& reason, const QString& line) {
    const std::string out = throttle_.Note(reason, line.toStdString(), SteadyMs());
    if (!out.empty()) WebLog(QString::fromStdString(out));
    if (throttle_.HoldsBack() && !throttleTimer_.isActive()) throttleTimer_.start();
}

WebReply WebRemote::Submit(const QString& peer, const CommandEntry& entry,
                           const CommandRequest& request) {
    auto it = sources_.find(peer);
    if (it == sources_.end()) {
        if (sources_.size() >= kMaxSources) {
            // Addresses with nothing waiting give their place.
            for (auto s = sources_.begin(); s != sources_.end();) {
                if (hub_.SourceBusy(s->second)) {
                    ++s;
                    continue;
                }
                hub_.CloseSource(s->second);
                s = sources_.erase(s);
            }
        }
        it = sources_.emplace(peer, hub_.OpenSource(QStringLiteral("web ") + peer, nullptr)).first;
    }
    const BoardAnswer answer = hub_.Submit(it->second, entry, request);
    if (!answer.Ok()) return ErrorReply(answer.status, QString::fromStdString(answer.error));
    return {answer.status,
            "application/json",
            QJsonDocument(AnswerJson(answer)).toJson(QJsonDocument::Compact),
            {}};
}

}  // namespace glint
