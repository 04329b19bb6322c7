// SPDX-License-Identifier: MIT
#include "api_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace glint {

// Converts between Qt's JSON values and ApiValue trees, in both directions. ParseApiBody parses
// the bytes and ApiBody writes them, while the two value functions call themselves for each array
// item and object member. A number that is not kept as an integer is held as text between the two.
ApiValue ApiValueFromJson(const QJsonValue& json) {
    switch (json.type()) {
        case QJsonValue::Bool:
            return ApiValue::Bool(json.toBool());
        case QJsonValue::Double: {
            // 9.0e15 lies just under 2^53 (9007199254740992), so each whole double below it
            // converts to int64_t exactly. 5.0 becomes the integer 5, while 0.5 and 1e16 go on as
            // text.
            const double d = json.toDouble();
            // Whole numbers a 32-bit setting could hold are integers; others keep their text.
            if (std::trunc(d) == d && std::fabs(d) < 9.0e15) return ApiValue::Int(int64_t(d));
            ApiValue v;
            v.type = ApiValue::Type::Number;
            v.integral = false;
            // 17 significant digits are enough for JsonFromApiValue to get the same double back
            // from the text.
            v.text = QByteArray::number(d, 'g', 17).toStdString();
            return v;
        }
        case QJsonValue::String:
            return ApiValue::String(json.toString().toStdString());
        case QJsonValue::Array: {
            ApiValue v = ApiValue::Array();
            for (const QJsonValue& item : json.toArray()) v.items.push_back(ApiValueFromJson(item));
            return v;
        }
        case QJsonValue::Object: {
            ApiValue v = ApiValue::Object();
            // QJsonObject iterates by key, so members are added in key order and not as the body
            // wrote them.
            const QJsonObject object = json.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                v.Add(it.key().toStdString(), ApiValueFromJson(it.value()));
            return v;
        }
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
    }
    return {};
}

QJsonValue JsonFromApiValue(const ApiValue& value) {
    switch (value.type) {
        case ApiValue::Type::Bool:
            return value.flag;
        case ApiValue::Type::Number:
            return value.integral ? QJsonValue(double(value.number))
                                  : QJsonValue(QString::fromStdString(value.text).toDouble());
        case ApiValue::Type::String:
            return QString::fromStdString(value.text);
        case ApiValue::Type::Array: {
            QJsonArray array;
            for (const ApiValue& item : value.items) array.append(JsonFromApiValue(item));
            return array;
        }
        case ApiValue::Type::Object: {
            // A name that occurs twice among the members keeps its last value, since insert
            // replaces the earlier one.
            QJsonObject object;
            for (const auto& [name, member] : value.members)
                object.insert(QString::fromStdString(name), JsonFromApiValue(member));
            return object;
        }
        case ApiValue::Type::Null:
            break;
    }
    return QJsonValue::Null;
}

std::optional<ApiValue> ParseApiBody(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An empty body ends here too, since the parser reports an error for it.
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    if (document.isArray()) return ApiValueFromJson(document.array());
    if (document.isObject()) return ApiValueFromJson(document.object());
    return std::nullopt;
}

QByteArray ApiBody(const ApiValue& value) {
    // The top value should be an array or an object: toObject() on anything else gives an empty
    // object, and the body is then {}.
    const QJsonValue json = JsonFromApiValue(value);
    const QJsonDocument document =
        json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
    return document.toJson(QJsonDocument::Compact);
}

}  // namespace glint
