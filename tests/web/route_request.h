// SPDX-License-Identifier: MIT
// One request to the web routes through QNetworkAccessManager, as the route
// tests send them: every cookie and redirect left to the test, and the answer
// waited for with the tests' one deadline.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

#include "wait_for.h"

namespace glint::testing {

struct RouteReply {
    int status = 0;  // 0: no answer in time
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    QByteArray Header(const QByteArray& name) const {
        for (const auto& [n, v] : headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
        return {};
    }
    // The session cookie a login set, as a Cookie header carries it back.
    QByteArray Cookie() const { return Header("Set-Cookie").split(';').value(0); }
    QJsonObject Json() const { return QJsonDocument::fromJson(body).object(); }
};

inline QNetworkRequest RouteRequest(int port, const QString& path) {
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

inline RouteReply SendRoute(QNetworkAccessManager& net, const QNetworkRequest& request,
                            const QByteArray& method, const QByteArray& body = {}) {
    std::unique_ptr<QNetworkReply> reply(
        method == "HEAD" ? net.head(request) : net.sendCustomRequest(request, method, body));
    if (!WaitFor([&] { return reply->isFinished(); })) return {};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeaderPairs()};
}

}  // namespace glint::testing
