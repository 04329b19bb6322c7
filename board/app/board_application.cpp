// SPDX-License-Identifier: MIT
#include "board_application.h"

#include <QApplication>

#include "qsettings_profile_store.h"
#include "qt_translations.h"

namespace glint {

bool SetUpBoardApplication(QApplication& app) {
    const bool japanese = InstallJapaneseQtTranslations(app);
    QApplication::setOrganizationName(QString::fromLatin1(kOrganisation));
    QApplication::setApplicationName(QStringLiteral("Glint_board"));
    // Ties the windows to the installed menu entry (Wayland, task bars).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.glint.Board"));
    return japanese;
}

bool PlatformShowsNoWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal");
}

}  // namespace glint
