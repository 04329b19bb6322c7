// SPDX-License-Identifier: MIT
// Glint_remote: the signboard's remote control. Settings live in
// Kestrel/Glint_remote, section Data.
#include <QApplication>

#include "program_command_line.h"
#include "ps_display.h"
#include "qsettings_profile_store.h"
#include "qt_translations.h"
#include "remote_host.h"

int main(int argc, char* argv[]) {
    // The command line first: help, version and mistakes need no display.
    glint::ProgramCommandLine command(
        QStringLiteral("Glint_remote"), {},
        glint::Say("The signboard's remote control.", "電光掲示板のリモコンです。"));
    const auto outcome = command.Parse(glint::ProgramArguments(argc, argv));
    if (outcome != glint::ProgramCommandLine::Outcome::Run) return command.Answer(outcome);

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
