// SPDX-License-Identifier: MIT
#include "command_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cctype>

#include "frame_reader.h"
#include "protocol.h"
#include "qt_text.h"
#include "screen_bitmap.h"

namespace glint {
namespace {

CommandRequest Refuse(RequestFault fault, const QString& reason) {
    return {QByteArray(), fault, reason};
}

CommandRequest BadBody(const QString& reason) { return Refuse(RequestFault::BadRequest, reason); }

// The same words as the desktop remote's.
QString TooLong(size_t maxBytes) {
    return QStringLiteral("文字数が多すぎて送信できません。%1 バイト以内にしてください。").arg(maxBytes);
}

// cp932 bytes of a text, or the reason it cannot be sent.
std::optional<std::string> ToWire(const QString& text, QString& reason) {
    if (text.contains(QChar(u'\0'))) {
        reason = QStringLiteral("U+0000 は電光掲示板に送れない文字です。");
        return std::nullopt;
    }
    // A lone surrogate (JSON's "\ud800") is no character at all.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool paired = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (paired) {
            ++i;
        } else if (c.isSurrogate()) {
            reason = QStringLiteral("U+%1 (対になっていないサロゲート) は電光掲示板に送れない文字です。")
                         .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                         .toUpper();
            return std::nullopt;
        }
    }
    auto bytes = Cp932FromQString(text);
    if (!bytes) {
        const QString character = FirstNonCp932Character(text);
        const uint code = uint(character.toUcs4().value(0));
        reason = QStringLiteral("「%1」(U+%2) は電光掲示板に送れない文字です。この文字を除いてから送信してください。")
                     .arg(character)
                     .arg(QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper());
    }
    return bytes;
}

CommandRequest Fit(CommandKind kind, const std::string& payload, size_t prefix) {
    std::string text = EncodeCommand(kind, payload);
    if (text.size() > kMaxFrameText)
        return Refuse(RequestFault::Unprocessable, TooLong(kMaxFrameText - kTagLength - prefix));
    return {QByteArray(text.data(), qsizetype(text.size())), RequestFault::None, {}};
}

// The body as a JSON object, or the reason it is not one.
std::optional<QJsonObject> JsonObject(const QByteArray& body, QString& reason) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        reason = QStringLiteral("JSON のオブジェクトではありません。");
        return std::nullopt;
    }
    return doc.object();
}

QString MissingField(const char* name, const char* type) {
    return QStringLiteral("\"%1\" (%2) がありません。").arg(QLatin1String(name), QLatin1String(type));
}

std::optional<uint32_t> HexWord(std::string_view word) {
    if (word.size() != kSlideDigitsPerColumn) return std::nullopt;
    uint32_t value = 0;
    for (const char c : word) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

const QString kSlideWordsWanted =
    QStringLiteral("スライドは 8 桁の 16 進数 48 個 (1 列に 1 個、上の行が最上位ビット) です。");

}  // namespace

CommandRequest CommentRequest(const QString& text) {
    QString reason;
    const auto bytes = ToWire(text, reason);
    if (!bytes) return Refuse(RequestFault::Unprocessable, reason);
    return Fit(CommandKind::Comment, *bytes, 0);
}

CommandRequest SplitRequest(const QString& headline, const QString& lower, bool fixed) {
    QString reason;
    const auto head = ToWire(headline, reason);
    if (!head) return Refuse(RequestFault::Unprocessable, reason);
    const auto rest = ToWire(lower, reason);
    if (!rest) return Refuse(RequestFault::Unprocessable, reason);
    return Fit(fixed ? CommandKind::SplitFixed : CommandKind::SplitScroll,
               EncodeSplitPayload(*head, *rest), kHeadlineLength);
}

CommandRequest SlideRequest(const ScreenWords& screen) {
    const std::string text = EncodeCommand(CommandKind::Slide, EncodeSlide(screen));
    return {QByteArray(text.data(), qsizetype(text.size())), RequestFault::None, {}};
}

CommandRequest ClockRequest(bool on) {
    const std::string_view tag = TagOf(on ? CommandKind::ClockOn : CommandKind::ClockOff);
    return {QByteArray(tag.data(), qsizetype(tag.size())), RequestFault::None, {}};
}

std::optional<ScreenWords> ParseSlideWords(std::string_view text) {
    auto separator = [](char c) { return c == ',' || std::isspace(static_cast<unsigned char>(c)); };
    std::string digits;
    ScreenWords screen{};
    size_t words = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (separator(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !separator(text[end])) ++end;
        const std::string_view word = text.substr(i, end - i);
        i = end;
        if (word.size() == kSlidePayloadLength && words == 0) {
            // The wire's own form: 384 digits in one run.
            for (size_t c = 0; c < kScreenColumns; ++c) {
                const auto value = HexWord(word.substr(c * kSlideDigitsPerColumn, kSlideDigitsPerColumn));
                if (!value) return std::nullopt;
                screen[c] = *value;
            }
            words = kScreenColumns;
            continue;
        }
        const auto value = HexWord(word);
        if (!value || words >= kScreenColumns) return std::nullopt;
        screen[words++] = *value;
    }
    if (words != kScreenColumns) return std::nullopt;
    return screen;
}

CommandRequest CommentFromJson(const QByteArray& body) {
    QString reason;
    const auto object = JsonObject(body, reason);
    if (!object) return BadBody(reason);
    const QJsonValue text = object->value(QLatin1String("text"));
    if (!text.isString()) return BadBody(MissingField("text", "string"));
    return CommentRequest(text.toString());
}

CommandRequest SplitFromJson(const QByteArray& body) {
    QString reason;
    const auto object = JsonObject(body, reason);
    if (!object) return BadBody(reason);
    const QJsonValue headline = object->value(QLatin1String("headline"));
    const QJsonValue lower = object->value(QLatin1String("lower"));
    const QJsonValue fixed = object->value(QLatin1String("fixed"));
    if (!headline.isString()) return BadBody(MissingField("headline", "string"));
    if (!lower.isString()) return BadBody(MissingField("lower", "string"));
    if (!fixed.isUndefined() && !fixed.isBool()) return BadBody(MissingField("fixed", "boolean"));
    return SplitRequest(headline.toString(), lower.toString(), fixed.toBool(false));
}

CommandRequest ClockFromJson(const QByteArray& body) {
    QString reason;
    const auto object = JsonObject(body, reason);
    if (!object) return BadBody(reason);
    const QJsonValue on = object->value(QLatin1String("on"));
    if (!on.isBool()) return BadBody(MissingField("on", "boolean"));
    return ClockRequest(on.toBool());
}

CommandRequest SlideFromBody(const QByteArray& body) {
    const QByteArray trimmed = body.trimmed();
    if (trimmed.startsWith('{')) {
        QString reason;
        const auto object = JsonObject(body, reason);
        if (!object) return BadBody(reason);
        const QJsonValue columns = object->value(QLatin1String("columns"));
        if (!columns.isArray()) return BadBody(MissingField("columns", "array"));
        const QJsonArray array = columns.toArray();
        if (array.size() != qsizetype(kScreenColumns))
            return Refuse(RequestFault::Unprocessable, kSlideWordsWanted);
        ScreenWords screen{};
        for (qsizetype c = 0; c < array.size(); ++c) {
            if (!array[c].isString()) return BadBody(kSlideWordsWanted);
            const QByteArray word = array[c].toString().toLatin1();
            const auto value = HexWord(std::string_view(word.constData(), size_t(word.size())));
            if (!value) return Refuse(RequestFault::Unprocessable, kSlideWordsWanted);
            screen[size_t(c)] = *value;
        }
        return SlideRequest(screen);
    }
    const auto screen = ParseSlideWords(std::string_view(body.constData(), size_t(body.size())));
    if (!screen) return Refuse(RequestFault::Unprocessable, kSlideWordsWanted);
    return SlideRequest(*screen);
}

CommandRequest SlideFromPicture(const QByteArray& file, const char* format) {
    const ScreenBitmap picture =
        DecodeScreenPicture(std::string_view(file.constData(), size_t(file.size())), format);
    switch (picture.status) {
        case ScreenBitmapStatus::Ok: return SlideRequest(picture.screen);
        case ScreenBitmapStatus::WrongSize:
            return Refuse(RequestFault::Unprocessable,
                          QStringLiteral("サイズが合いません。48 × 32 ドットの画像を送ってください。"));
        case ScreenBitmapStatus::Unreadable: break;
    }
    return Refuse(RequestFault::Unprocessable,
                  QStringLiteral("%1 の画像として読めません。").arg(QString::fromLatin1(format).toUpper()));
}

}  // namespace glint
