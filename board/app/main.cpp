// SPDX-License-Identifier: MIT
// Glint_board: the LED signboard. Settings live in Kestrel/Glint_board.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "board_application.h"
#include "board_mqtt.h"
#include "board_options.h"
#include "board_start.h"
#include "clock.h"
#include "freetype_glyph_source.h"
#include "led_output_sender.h"
#include "qsettings_profile_store.h"
#include "screen_settings.h"
#include "signboard_dlg.h"

namespace {

// The file a settings store writes, when it is a file.
QString SettingsFileOf(const glint::ProfileStore* store) {
    const auto* file = dynamic_cast<const glint::QSettingsProfileStore*>(store);
    return file ? file->FileName() : QString();
}

}  // namespace

int main(int argc, char* argv[]) {
    // The command line first: help, version and mistakes need no display.
    const glint::ParsedBoardOptions parsed =
        glint::ParseBoardOptions(glint::ProgramArguments(argc, argv));
    if (parsed.outcome != glint::ParsedBoardOptions::Outcome::Run)
        return glint::AnswerBoardOptions(parsed);
    const glint::BoardOptions& options = parsed.options;

    QApplication app(argc, argv);
    glint::SetUpBoardApplication(app);

    const bool noWindows = glint::PlatformShowsNoWindows();
    glint::BoardStart start =
        glint::StartBoard(options, QApplication::applicationDirPath(), noWindows);
    if (start.exitCode != 0) {
        std::fprintf(stderr, "Glint_board: %s\n", qPrintable(start.error));
        return start.exitCode;
    }
    glint::ProfileStore* store = &start.Settings();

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
                                 .allowFrom = options.allowFrom,
                                 .mode = options.mode,
                                 .port = options.port,
                                 .webPort = options.webPort,
                                 .settingsFile = SettingsFileOf(store),
                                 .noWindows = noWindows,
                                 .folderStore = start.user.get()});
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
    if (dialog.IsFinished()) return 0;
    const std::unique_ptr<glint::MqttFleet> fleet =
        glint::JoinMqttFleet(*store, SettingsFileOf(store), options, dialog);
    return app.exec();
}
