// SPDX-License-Identifier: MIT
#include "command_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "screen_bitmap.h"

namespace glint {
namespace {

CommandRequest Refuse(RequestFault fault, const std::string& reason) {
    return {QByteArray(), fault, QString::fromStdString(reason), {}};
}

CommandRequest FromOutcome(const CommandOutcome& outcome) {
    if (!outcome.Ok()) return Refuse(outcome.fault, outcome.reason);
    return {QByteArray::fromStdString(outcome.wireText), RequestFault::None, {}, outcome.values};
}

const CommandEntry& Entry(std::string_view name) { return *RemoteCommands().Find(name); }

CommandRequest Build(std::string_view name, const CommandValues& values) {
    return FromOutcome(RemoteCommands().Build(Entry(name), values));
}

// UTF-8 of a text; a surrogate standing alone is written as its code point,
// where toUtf8() would make it a '?', so that the catalogue refuses it.
std::string Utf8(const QString& text) {
    std::string utf8;
    utf8.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (code < 0x80) {
            utf8 += char(code);
            continue;
        }
        const int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        const unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
        utf8 += char(lead[length] | (code >> (6 * (length - 1))));
        for (int k = length - 2; k >= 0; --k) utf8 += char(0x80 | ((code >> (6 * k)) & 0x3F));
    }
    return utf8;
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
    const bool needsNothing = std::none_of(entry.fields.begin(), entry.fields.end(),
                                           [](const CommandField& f) { return f.required; });
    if (needsNothing && body.trimmed().isEmpty())
        return FromOutcome(RemoteCommands().Build(entry, {}));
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
        // A number is a whole one (JSON has no other kind to tell it by).
        const bool fits = f.type == FieldType::Text   ? value.isString()
                          : f.type == FieldType::Flag ? value.isBool()
                          : f.type == FieldType::Number
                              ? value.isDouble() && value.toDouble() == double(value.toInteger())
                              : value.isArray();
        if (!fits)
            return Refuse(RequestFault::BadRequest,
                          command_text::MissingField(f.name, command_text::JsonTypeOf(f.type)));
        switch (f.type) {
            case FieldType::Text:
                values.texts[f.name] = Utf8(value.toString());
                break;
            case FieldType::Flag:
                values.flags[f.name] = value.toBool();
                break;
            case FieldType::Number:
                values.numbers[f.name] = value.toInteger();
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

bool TakesPicture(const CommandEntry& entry) {
    for (const CommandField& f : entry.fields)
        if (f.type == FieldType::Columns) return true;
    return false;
}

CommandRequest SlideFromPicture(const QByteArray& file, const char* format) {
    return PictureRequest(Entry(kSlideCommand), file, format);
}

CommandRequest PictureRequest(const CommandEntry& entry, const QByteArray& file,
                              const char* format) {
    const ScreenBitmap picture =
        DecodeScreenPicture(std::string_view(file.constData(), size_t(file.size())), format);
    switch (picture.status) {
        case ScreenBitmapStatus::Ok: {
            CommandValues values;
            values.columns = picture.screen;
            return FromOutcome(RemoteCommands().Build(entry, values));
        }
        case ScreenBitmapStatus::WrongSize:
            return Refuse(RequestFault::Unprocessable,
                          "サイズが合いません。48 × 32 ドットの画像を送ってください。");
        case ScreenBitmapStatus::Unreadable:
            break;
    }
    return {
        QByteArray(),
        RequestFault::Unprocessable,
        QStringLiteral("%1 の画像として読めません。").arg(QString::fromLatin1(format).toUpper()),
        {}};
}

}  // namespace glint
