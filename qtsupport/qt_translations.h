// SPDX-License-Identifier: MIT
// Qt's own texts (Yes/No, the font dialog, ...) in Japanese, whatever the
// system locale: every text of the suite is Japanese.
#pragma once

class QCoreApplication;

namespace glint {

// Loads Qt's Japanese translations from Qt's translations folder into app.
// Returns false, quietly, where the translation files are not installed.
bool InstallJapaneseQtTranslations(QCoreApplication& app);

}  // namespace glint
