// Glint_remote: the signboard's remote control. Settings live in
// Kestrel/Glint_remote, section Data.
#include <QApplication>

#include "ps_display.h"
#include "qsettings_profile_store.h"
#include "qt_translations.h"
#include "remote_host.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    glint::InstallJapaneseQtTranslations(app);
    QApplication::setOrganizationName(QString::fromLatin1(glint::kOrganisation));
    QApplication::setApplicationName(QStringLiteral("Glint_remote"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.glint.Remote"));

    glint::QSettingsProfileStore store(QStringLiteral("Glint_remote"));
    glint::QtRemoteHost host;
    glint::CPS_display sheet(store, host);
    return sheet.exec() >= 0 ? 0 : 1;
}
