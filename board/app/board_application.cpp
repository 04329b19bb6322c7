#include "board_application.h"

#include <QApplication>

#include "qsettings_profile_store.h"
#include "qt_translations.h"

namespace glint {

bool SetUpBoardApplication(QApplication& app) {
    const bool japanese = InstallJapaneseQtTranslations(app);
    QApplication::setOrganizationName(QString::fromLatin1(kOrganisation));
    QApplication::setApplicationName(QStringLiteral("Glint_board"));
    return japanese;
}

}  // namespace glint
