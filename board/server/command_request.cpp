// SPDX-License-Identifier: MIT
#include "command_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "screen_bitmap.h"

namespace glint {
namespace {

CommandRequest Refuse(RequestFault fault, const std::string& reason) {
    return {QByteArray(), fault, QString::fromStdString(reason)};
}

CommandRequest FromOutcome(const CommandOutcome& outcome) {
    if (!outcome.Ok()) return Refuse(outcome.fault, outcome.reason);
    return {QByteArray::fromStdString(outcome.wireText), RequestFault::None, {}};
}

const CommandEntry& Entry(std::string_view name) { return *RemoteCommands().Find(name); }

CommandRequest Build(std::string_view name, const CommandValues& values) {
    return FromOutcome(RemoteCommands().Build(Entry(name), values));
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// A lone surrogate (JSON's "\ud800") is no character at all; UTF-8 would
// carry it as "?".
std::optional<CommandRequest> LoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return CommandRequest{QByteArray(), RequestFault::Unprocessable,
                                  QStringLiteral("U+%1 (対になっていないサロゲート) は電光掲示板に送れない文字です。")
                                      .arg(QString::number(c.unicode(), 16).toUpper())};
        }
    }
    return std::nullopt;
}

// A slide's "columns": 48 strings of 8 hexadecimal digits.
std::optional<ScreenWords> Columns(const QJsonArray& array, CommandRequest& refused) {
    if (array.size() != qsizetype(kScreenColumns)) {
        refused = Refuse(RequestFault::Unprocessable, command_text::kSlideWordsWanted);
        return std::nullopt;
    }
    ScreenWords screen{};
    for (qsizetype c = 0; c < array.size(); ++c) {
        if (!array[c].isString()) {
            refused = Refuse(RequestFault::BadRequest, command_text::kSlideWordsWanted);
            return std::nullopt;
        }
        const QByteArray word = array[c].toString().toLatin1();
        const auto value = ParseSlideWord(std::string_view(word.constData(), size_t(word.size())));
        if (!value) {
            refused = Refuse(RequestFault::Unprocessable, command_text::kSlideWordsWanted);
            return std::nullopt;
        }
        screen[size_t(c)] = *value;
    }
    return screen;
}

}  // namespace

CommandRequest RequestFromJson(const CommandEntry& entry, const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return Refuse(RequestFault::BadRequest, command_text::kNotJsonObject);
    const QJsonObject object = doc.object();
    CommandValues values;
    // In the entry's order, so the first field at fault is the one named.
    for (const CommandField& f : entry.fields) {
        const QJsonValue value = object.value(QString::fromStdString(f.name));
        if (value.isUndefined() && !f.required) continue;
        const bool fits = f.type == FieldType::Text   ? value.isString()
                          : f.type == FieldType::Flag ? value.isBool()
                                                      : value.isArray();
        if (!fits)
            return Refuse(RequestFault::BadRequest,
                          command_text::MissingField(f.name, command_text::JsonTypeOf(f.type)));
        switch (f.type) {
            case FieldType::Text:
                if (auto refused = LoneSurrogate(value.toString())) return *refused;
                values.texts[f.name] = Utf8(value.toString());
                break;
            case FieldType::Flag:
                values.flags[f.name] = value.toBool();
                break;
            case FieldType::Columns: {
                CommandRequest refused;
                values.columns = Columns(value.toArray(), refused);
                if (!values.columns) return refused;
                break;
            }
        }
    }
    return FromOutcome(RemoteCommands().Build(entry, values));
}

CommandRequest RequestFromBody(const CommandEntry& entry, const QByteArray& body) {
    if (body.trimmed().startsWith('{') || !entry.fromText) return RequestFromJson(entry, body);
    return FromOutcome(
        RemoteCommands().FromText(entry, std::string_view(body.constData(), size_t(body.size()))));
}

CommandRequest CommentRequest(const QString& text) {
    CommandValues values;
    values.texts["text"] = Utf8(text);
    return Build(kCommentCommand, values);
}

CommandRequest SplitRequest(const QString& headline, const QString& lower, bool fixed) {
    CommandValues values;
    values.texts["headline"] = Utf8(headline);
    values.texts["lower"] = Utf8(lower);
    values.flags["fixed"] = fixed;
    return Build(kSplitCommand, values);
}

CommandRequest SlideRequest(const ScreenWords& screen) {
    CommandValues values;
    values.columns = screen;
    return Build(kSlideCommand, values);
}

CommandRequest ClockRequest(bool on) {
    CommandValues values;
    values.flags["on"] = on;
    return Build(kClockCommand, values);
}

CommandRequest CommentFromJson(const QByteArray& body) {
    return RequestFromJson(Entry(kCommentCommand), body);
}
CommandRequest SplitFromJson(const QByteArray& body) {
    return RequestFromJson(Entry(kSplitCommand), body);
}
CommandRequest ClockFromJson(const QByteArray& body) {
    return RequestFromJson(Entry(kClockCommand), body);
}
CommandRequest SlideFromBody(const QByteArray& body) {
    return RequestFromBody(Entry(kSlideCommand), body);
}

CommandRequest SlideFromPicture(const QByteArray& file, const char* format) {
    const ScreenBitmap picture =
        DecodeScreenPicture(std::string_view(file.constData(), size_t(file.size())), format);
    switch (picture.status) {
        case ScreenBitmapStatus::Ok:
            return SlideRequest(picture.screen);
        case ScreenBitmapStatus::WrongSize:
            return Refuse(RequestFault::Unprocessable,
                          "サイズが合いません。48 × 32 ドットの画像を送ってください。");
        case ScreenBitmapStatus::Unreadable:
            break;
    }
    return {
        QByteArray(), RequestFault::Unprocessable,
        QStringLiteral("%1 の画像として読めません。").arg(QString::fromLatin1(format).toUpper())};
}

}  // namespace glint
