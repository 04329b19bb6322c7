// SPDX-License-Identifier: MIT
// JSON documents to and from the engine's ApiValue, at the Qt boundary.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <optional>

#include "api_value.h"

namespace glint {

ApiValue ApiValueFromJson(const QJsonValue& json);
QJsonValue JsonFromApiValue(const ApiValue& value);

// A body parsed as JSON (an object or an array); nullopt when it is not JSON.
std::optional<ApiValue> ParseApiBody(const QByteArray& body);
QByteArray ApiBody(const ApiValue& value);

}  // namespace glint
