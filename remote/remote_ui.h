// Small pieces every page of the remote uses: the dialog units of its
// templates, the edits' text as cp932 and back, and the system's texts.
#pragma once

#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "dialog_units.h"

class QWidget;

namespace glint {

// The templates' units as the original system measured its dialog font: the
// width is the average of the 52 Latin letters, the height the font's pixel
// height. (Qt's averageCharWidth is narrower and would push the slide grid,
// which is placed in pixels, under the buttons.)
const DialogUnits& PageUnits();

// A text of the system (UTF-8 literal) as a QString.
inline QString Ui(const char* utf8) { return QString::fromUtf8(utf8); }
QString Ui(const std::string& utf8);

// An edit's text as cp932 with CR LF line ends, as the signboard expects. A
// character cp932 cannot hold becomes "?", as it would in the original edits.
std::string EditTextToCp932(const QString& text);
// cp932 bytes for an edit: CR LF becomes the edit's own line end.
QString Cp932ToEditText(std::string_view cp932);

// "ＭＳ ゴシック" (or what stands in for it) at a point size, at 96 dpi.
QFont GothicFont(int points);

// Places a control by its template rectangle and names it by its id.
void Place(QWidget* widget, int id, int x, int y, int w, int h);

}  // namespace glint
