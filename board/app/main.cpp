// Glint_board: the LED signboard. Settings live in Kestrel/Glint_board.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "board_application.h"
#include "board_options.h"
#include "clock.h"
#include "demo_folder.h"
#include "freetype_glyph_source.h"
#include "led_output_sender.h"
#include "qsettings_profile_store.h"
#include "screen_settings.h"
#include "signboard_dlg.h"

int main(int argc, char* argv[]) {
    // The command line first: help, version and mistakes need no display.
    const glint::ParsedBoardOptions parsed =
        glint::ParseBoardOptions(glint::ProgramArguments(argc, argv));
    if (parsed.outcome != glint::ParsedBoardOptions::Outcome::Run)
        return glint::AnswerBoardOptions(parsed);
    const glint::BoardOptions& options = parsed.options;

    QApplication app(argc, argv);
    glint::SetUpBoardApplication(app);

    std::unique_ptr<glint::QSettingsProfileStore> store;
    if (options.demo) {
        // The demo runs in its own folder on its own settings file.
        QString error;
        const QString settings = glint::EnterDemoFolder(QApplication::applicationDirPath(), error);
        if (settings.isEmpty()) {
            std::fprintf(stderr, "Glint_board: --demo: %s\n", qPrintable(error));
            return 1;
        }
        store = std::make_unique<glint::QSettingsProfileStore>(glint::SettingsFilePath{settings});
    } else {
        store = std::make_unique<glint::QSettingsProfileStore>(QStringLiteral("Glint_board"));
    }

    const glint::WindowPlacement placement =
        glint::ResolvePlacement(glint::LoadScreenSettings(*store), options);
    glint::SystemClock clock;
    glint::FreeTypeGlyphSourceFactory glyphs;
    glint::CSignboardDlg dialog(*store, clock,
                                {.glyphs = &glyphs,
                                 .fit = placement.fit,
                                 .screen = placement.screen,
                                 .window = placement.window,
                                 .listenAddress = options.listenAddress,
                                 .allowFrom = options.allowFrom});
    QObject::connect(&dialog, &glint::CSignboardDlg::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    glint::LedOutputSender ledOutput(glint::LoadOutputSettings(*store), options.ledTargets);
    if (ledOutput.Enabled()) {
        QObject::connect(&dialog, &glint::CSignboardDlg::panelShown, &ledOutput, [&] {
            glint::PaintParams params;
            params.systemWindowColour = dialog.board().systemWindowColour;
            params.paintCommentKind = dialog.PaintsCommentKind();
            ledOutput.PanelPainted(dialog.board().display, dialog.board().colours, params);
        });
    }
    dialog.Start();
    return dialog.IsFinished() ? 0 : app.exec();
}
