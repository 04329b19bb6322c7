// SPDX-License-Identifier: MIT
// cp932 bytes <-> QString, used only where text meets Qt.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace glint {

// cp932 bytes -> QString; bytes the code page does not map become U+FFFD.
QString QStringFromCp932(std::string_view cp932);

// QString -> cp932 bytes; nullopt when a character has no cp932 form.
std::optional<std::string> Cp932FromQString(const QString& text);

// The first character (one or two UTF-16 units) that cp932 cannot hold;
// empty when every one converts.
QString FirstNonCp932Character(const QString& text);

}  // namespace glint
