// Glint_board: the LED signboard. Settings live in Kestrel/Glint_board.
#include <QApplication>

#include "board_application.h"
#include "clock.h"
#include "freetype_glyph_source.h"
#include "qsettings_profile_store.h"
#include "signboard_dlg.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    glint::SetUpBoardApplication(app);

    glint::QSettingsProfileStore store(QStringLiteral("Glint_board"));
    glint::SystemClock clock;
    glint::FreeTypeGlyphSourceFactory glyphs;
    glint::CSignboardDlg dialog(store, clock, {.glyphs = &glyphs});
    QObject::connect(&dialog, &glint::CSignboardDlg::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    dialog.Start();
    return dialog.IsFinished() ? 0 : app.exec();
}
