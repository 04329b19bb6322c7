// SPDX-License-Identifier: MIT
#include "qt_text.h"

#include "cp932.h"

namespace glint {

QString QStringFromCp932(std::string_view cp932) {
    const std::string utf8 = cp932::ToUtf8(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> Cp932FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return cp932::FromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

}  // namespace glint
