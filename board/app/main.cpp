// SPDX-License-Identifier: MIT
// Glint_board: the LED signboard. Settings live in Kestrel/Glint_board.
#include <QApplication>
#include <QScopeGuard>
#include <cstdio>
#include <memory>

#include "board_application.h"
#include "board_options.h"
#include "board_start.h"
#include "clock.h"
#include "command_sources.h"
#include "content_folder.h"
#include "font_loader.h"
#include "freetype_glyph_source.h"
#include "led_output_sender.h"
#include "log_categories.h"
#include "log_line.h"
#include "qsettings_profile_store.h"
#include "service_health.h"
#include "service_notifier.h"
#include "signboard_dlg.h"
#include "stored_credentials.h"
#include "unix_signals.h"

namespace {

// Qt's platform chosen by the user (-platform or QT_QPA_PLATFORM).
bool PlatformChosen(int argc, char* argv[]) {
    // argv[0] is the program's own name, so the search starts at 1.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0) return true;
    // A variable that is set but empty counts as no choice.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The file a settings store writes, when it is a file.
QString SettingsFileOf(const glint::ProfileStore* store) {
    // The cast gives null for another kind of store, and for a null pointer; both yield an empty
    // name.
    const auto* file = dynamic_cast<const glint::QSettingsProfileStore*>(store);
    return file ? file->FileName() : QString();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Run under `| head` or a log reader that restarts: its going is no reason to stop.
    glint::IgnoreBrokenPipes();
    // The command line first: help, version and mistakes need no display.
    const glint::ParsedBoardOptions parsed =
        glint::ParseBoardOptions(glint::ProgramArguments(argc, argv));
    if (parsed.outcome != glint::ParsedBoardOptions::Outcome::Run)
        return glint::AnswerBoardOptions(parsed);
    const glint::BoardOptions& options = parsed.options;

    // A board without a window needs no display: Qt's offscreen platform,
    // unless the user chose one. Without any display a stored Headless=1 is
    // still honoured; a board that wants a window then says why it cannot.
    const bool offscreenForced = !PlatformChosen(argc, argv) && (options.headless || !HasDisplay());
    if (offscreenForced) qputenv("QT_QPA_PLATFORM", "offscreen");

    // The fonts load while Qt connects to the window system.
    glint::FontLoader fonts;
    QApplication app(argc, argv);
    fonts.LoadQtDatabase();
    const auto fontsLoaded = qScopeGuard([&fonts] { fonts.Wait(); });  // before `app` goes
    glint::SetUpBoardApplication(app);
    // Every line from here on, Qt's own too, with its priority for the journal.
    glint::InstallLogHandler(glint::kBoardLogName);

    const bool noWindows = glint::PlatformShowsNoWindows();
    glint::BoardStart start =
        glint::StartBoard(options, QApplication::applicationDirPath(), noWindows);
    if (start.exitCode != 0) {
        std::fprintf(stderr, "Glint_board: %s\n", qPrintable(start.error));
        return start.exitCode;
    }
    glint::ProfileStore* store = &start.Settings();
    if (options.webPasswordRole)
        return glint::StoreWebPasswordFromInput(*store, SettingsFileOf(store),
                                                *options.webPasswordRole, stdin, stderr);
    const glint::WindowPlacement& placement = start.placement;
    if (offscreenForced && !placement.headless) {
        // A status a service manager is told not to restart on: no display
        // comes by starting again.
        std::fprintf(stderr,
                     "Glint_board: no display to show the panel on (DISPLAY is not set); run "
                     "with --headless or Display/Headless=1 to drive only the LED outputs and "
                     "remote channels\n");
        return glint::kNotConfiguredExit;
    }
    glint::SystemClock clock;
    glint::FreeTypeGlyphSourceFactory glyphs;
    glint::CSignboardDlg dialog(*store, clock,
                                {.glyphs = &glyphs,
                                 .fonts = &fonts,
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
                                 .headless = placement.headless,
                                 .folder = start.folder,
                                 .folderStore = start.user.get()});
    QObject::connect(&dialog, &glint::CSignboardDlg::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    glint::LedOutputSender ledOutput(glint::LoadOutputSettings(store->Own()), options.ledTargets);
    const auto paintParams = [&dialog] {
        glint::PaintParams params;
        params.systemWindowColour = dialog.board().systemWindowColour;
        params.paintCommentKind = dialog.PaintsCommentKind();
        return params;
    };
    if (ledOutput.Enabled()) {
        QObject::connect(&dialog, &glint::CSignboardDlg::panelShown, &ledOutput, [&] {
            ledOutput.PanelPainted(dialog.board().display, dialog.board().colours, paintParams());
        });
    }
    // The service manager's or the terminal's stop is a quit without the question.
    glint::ServiceNotifier service;
    glint::UnixSignals unixSignals;
    QObject::connect(&unixSignals, &glint::UnixSignals::stopRequested, &dialog, [&](int signal) {
        const std::string why = std::string("stopped by ") + glint::UnixSignals::Name(signal);
        service.Stopping(why);
        dialog.Stop(why);
    });
    QObject::connect(&unixSignals, &glint::UnixSignals::reloadRequested, &dialog, [&] {
        service.Reloading();
        // The stored folder, unless the command line chose one for this run.
        std::optional<QString> folder;
        if (!options.folder && !options.demo && start.user && start.user->Reload())
            if (QString stored = glint::StoredContentFolder(*start.user); !stored.isEmpty())
                folder = stored;
        dialog.Reload(folder);
        service.Reloaded(dialog.StatusText());
    });
    QObject::connect(&dialog, &glint::CSignboardDlg::panelShown, &service,
                     [&] { service.Status(dialog.StatusText()); });
    // However the board stops from here on, the matrices go dark.
    const auto darkAtStop =
        qScopeGuard([&] { ledOutput.SendUnlit(dialog.board().colours, paintParams()); });
    glint::ServiceHealth health(dialog, ledOutput);
    glint::CommandSources sources(dialog, &ledOutput);
    ledOutput.Begin(dialog.board().display, dialog.board().colours, paintParams());
    dialog.Start();
    if (dialog.IsFinished()) return 0;
    // A mode that draws nothing yet (a blank server, a schedule before its
    // first row) still replaces what the matrix kept from the last run.
    ledOutput.Begin(dialog.board().display, dialog.board().colours, paintParams());
    sources.StartWeb([&health] { return health.Problems(); }, [&health] { return health.Info(); });
    sources.JoinMqtt(store->Own(), SettingsFileOf(store), options);
    health.SetSources(&sources);
    const auto noSources = qScopeGuard([&health] { health.SetSources(nullptr); });
    // The mode runs and its listeners are open: the service is up.
    service.Ready(dialog.StatusText());
    return app.exec();
}
