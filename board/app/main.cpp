// Glint_board: the LED signboard. Settings live in Kestrel/Glint_board.
#include <QApplication>
#include <cstdio>

#include "board_application.h"
#include "clock.h"
#include "freetype_glyph_source.h"
#include "led_output_sender.h"
#include "qsettings_profile_store.h"
#include "signboard_dlg.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    glint::SetUpBoardApplication(app);

    // --ddp / --flaschen HOST[:PORT] mirror the panel to LED matrices for this run.
    glint::LedOutputTargets ledTargets;
    if (QString error; !glint::ParseLedOutputOptions(app.arguments(), ledTargets, error)) {
        std::fprintf(stderr, "Glint_board: %s\n", qPrintable(error));
        return 2;
    }

    glint::QSettingsProfileStore store(QStringLiteral("Glint_board"));
    glint::SystemClock clock;
    glint::FreeTypeGlyphSourceFactory glyphs;
    glint::CSignboardDlg dialog(store, clock, {.glyphs = &glyphs});
    QObject::connect(&dialog, &glint::CSignboardDlg::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    glint::LedOutputSender ledOutput(glint::LoadOutputSettings(store), ledTargets);
    ledOutput.FollowPaints(dialog, [&] {
        glint::PaintParams params;
        params.systemWindowColour = dialog.board().systemWindowColour;
        params.paintCommentKind = !dialog.IsNormalMode() || dialog.board().settings.Comment != 0;
        ledOutput.PanelPainted(dialog.board().display, dialog.board().colours, params);
    });
    dialog.Start();
    return dialog.IsFinished() ? 0 : app.exec();
}
