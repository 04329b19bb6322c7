// SPDX-License-Identifier: MIT
#include "remote_ui.h"

#include <QList>

#include "command_catalogue.h"
#include "log_font.h"
#include "qt_log_font.h"
#include "qt_text.h"
#include "remote_texts.h"

namespace glint {

const DialogUnits& PageUnits() {
    static const DialogUnits units = DialogUnits::OfLetterAverage(TemplateFont());
    return units;
}

QString Ui(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

namespace {

// Calls each(character, its cp932 bytes or nullopt) for every character;
// stops when each returns false.
template <typename Each>
void ForEachCharacter(const QString& text, Each each) {
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, n);
        if (!each(character, Cp932FromQString(character))) return;
        i += n;
    }
}

}  // namespace

std::string EditTextToCp932(const QString& text) {
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    if (auto whole = Cp932FromQString(normal)) return *whole;
    std::string out;
    ForEachCharacter(normal, [&](const QString&, const std::optional<std::string>& bytes) {
        out += bytes ? *bytes : std::string("?");
        return true;
    });
    return out;
}

QString FirstUnsendable(const QString& text) { return FirstNonCp932Character(text); }

QString UnsendableMessage(const QString& character) {
    const char32_t code = character.toUcs4().value(0);
    return Ui(command_text::Unsendable(character.toUtf8().toStdString(), code));
}

QString Cp932ToEditText(std::string_view cp932) {
    QString text = QStringFromCp932(cp932);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QFont GothicFont(int points) { return QFontFromLogFont(DefaultLogFont(-(points * 96 + 36) / 72)); }

}  // namespace glint
