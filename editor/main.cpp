// reelcraft: the animation editor. Settings live in Kestrel/Frame Loom.
#include <QApplication>

#include "command_table.h"
#include "main_frame.h"
#include "qsettings_profile_store.h"
#include "qt_translations.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    glint::InstallJapaneseQtTranslations(app);
    QApplication::setOrganizationName(QString::fromLatin1(glint::kOrganisation));
    QApplication::setApplicationName(QString::fromUtf8(glint::kAppTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.glint.Reelcraft"));

    const QStringList args = QApplication::arguments();
    glint::CMainFrame frame;
    if (!frame.Start(args.size() > 1 ? args[1] : QString())) return 1;
    frame.show();
    frame.activateWindow();
    return app.exec();
}
