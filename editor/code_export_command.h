// SPDX-License-Identifier: MIT
// "ｺｰﾄﾞ保存" of the ﾂｰﾙ menu: the active buffer's screens written as a C
// header, an Arduino header, a C source, Python or JSON, the kind chosen by
// the file dialog's filter (or the name's extension).
#pragma once

#include <QString>

namespace glint {

class CReelcraftView;

// The file dialog's filters, in the order shown; the second is the Arduino header.
QStringList CodeExportFilters();

// Asks for the file and writes it; a failed write is told. Nothing changes in
// the document.
void ExportCodeCommand(CReelcraftView& view);

}  // namespace glint
