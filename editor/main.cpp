// SPDX-License-Identifier: MIT
// reelcraft: the animation editor. Settings live in Kestrel/Frame Loom.
#include <QApplication>

#include "command_table.h"
#include "file_conversion.h"
#include "main_frame.h"
#include "program_command_line.h"
#include "qsettings_profile_store.h"
#include "qt_translations.h"

int main(int argc, char* argv[]) {
    // The command line first: help, version and mistakes need no display.
    glint::ProgramCommandLine command(
        QStringLiteral("reelcraft"), glint::Say("[FILE.ani]", "[ファイル.ani]"),
        glint::Say("The animation editor; opens FILE.ani when one is given.",
                   "アニメーションエディターです。ファイルを指定するとそれを開きます。"));
    command.AddOptions(glint::ConversionOptions());
    command.SetNotes(glint::ConversionNotes());
    command.SetMostArguments(1);
    const auto outcome = command.Parse(glint::ProgramArguments(argc, argv));
    if (outcome != glint::ProgramCommandLine::Outcome::Run) return command.Answer(outcome);
    if (const auto converted = glint::RunConversion(command)) return *converted;
    const QStringList files = command.Parser().positionalArguments();

    QApplication app(argc, argv);
    glint::InstallJapaneseQtTranslations(app);
    QApplication::setOrganizationName(QString::fromLatin1(glint::kOrganisation));
    QApplication::setApplicationName(QString::fromUtf8(glint::kAppTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.glint.Reelcraft"));

    glint::CMainFrame frame;
    if (!frame.Start(files.isEmpty() ? QString() : files.constFirst())) return 1;
    frame.show();
    frame.activateWindow();
    return app.exec();
}
