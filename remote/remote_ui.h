// SPDX-License-Identifier: MIT
// Small pieces every page of the remote uses: the dialog units of its
// templates, the edits' text as cp932 and back, and the system's texts.
#pragma once

#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "dialog_units.h"

namespace glint {

// The pages' units: the template font measured as the templates measure it
// (Qt's averageCharWidth is narrower and would push the slide grid, which is
// placed in pixels, under the buttons).
const DialogUnits& PageUnits();

// A text of the system (UTF-8 literal) as a QString.
inline QString Ui(const char* utf8) { return QString::fromUtf8(utf8); }
QString Ui(const std::string& utf8);

// An edit's text as cp932 with CR LF line ends, as the signboard expects. A
// character cp932 cannot hold becomes "?"; texts to be sent are checked with
// FirstUnsendable first.
std::string EditTextToCp932(const QString& text);
// The first character of text that cp932 cannot hold (emoji, Hangul, "€"),
// a surrogate pair whole; empty when the board can be sent all of it.
QString FirstUnsendable(const QString& text);
// The refusal that names that character.
QString UnsendableMessage(const QString& character);
// cp932 bytes for an edit: CR LF becomes the edit's own line end.
QString Cp932ToEditText(std::string_view cp932);

// "ＭＳ ゴシック" (or what stands in for it) at a point size, at 96 dpi.
QFont GothicFont(int points);

}  // namespace glint
