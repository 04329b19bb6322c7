// SPDX-License-Identifier: MIT
#include "qt_text.h"

#include "cp932.h"

namespace glint {

// Passes text between cp932 and QString by way of UTF-8, and finds an unconvertible character by
// retrying the conversion one character at a time.
QString QStringFromCp932(std::string_view cp932) {
    const std::string utf8 = cp932::ToUtf8(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> Cp932FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return cp932::FromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

QString FirstNonCp932Character(const QString& text) {
    if (Cp932FromQString(text)) return {};
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate takes the next unit with it, so U+1F600 is tried as two units; one that
        // ends the text is tried alone.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, n);
        if (!Cp932FromQString(character)) return character;
        i += n;
    }
    return {};
}

}  // namespace glint
