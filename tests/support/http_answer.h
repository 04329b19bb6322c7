// SPDX-License-Identifier: MIT
// One HTTP answer as a raw test client read it off its connection: the status,
// the head as sent and the body.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace glint::testing {

struct HttpAnswer {
    int status = 0;  // 0: no answer
    QByteArray head;
    QByteArray body;

    QJsonObject Json() const { return QJsonDocument::fromJson(body).object(); }
    // A header's value (the first of that name, either case), or empty.
    QByteArray Header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

}  // namespace glint::testing
