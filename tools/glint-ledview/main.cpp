// SPDX-License-Identifier: MIT
// glint-ledview: a window showing what arrives on a DDP or FlaschenTaschen
// port, to check a signboard's LED output without hardware.
#include <QApplication>
#include <cstdio>

#include "led_receiver.h"
#include "ledview_options.h"
#include "ledview_window.h"
#include "qt_translations.h"

namespace {
constexpr int kExitFailure = 1;
}  // namespace

int main(int argc, char** argv) {
    // The command line first: help, version and mistakes need no display.
    glint::LedViewCommandLine command;
    const glint::ParsedLedViewOptions parsed = command.Parse(glint::ProgramArguments(argc, argv));
    using Outcome = glint::ProgramCommandLine::Outcome;
    if (parsed.outcome == Outcome::Error) return command.Line().Refuse(parsed.error);
    if (parsed.outcome != Outcome::Run) return command.Line().Answer(parsed.outcome);

    QApplication app(argc, argv);
    glint::InstallJapaneseQtTranslations(app);
    glint::LedReceiver receiver(parsed.options);
    if (!receiver.Listen()) {
        const QString why =
            glint::Say("cannot listen on UDP port %1: %2", "UDP ポート %1 で待ち受けられません: %2")
                .arg(parsed.options.port)
                .arg(receiver.Error());
        std::fprintf(stderr, "glint-ledview: %s\n", why.toLocal8Bit().constData());
        return kExitFailure;
    }
    glint::LedViewWindow window(receiver);
    window.show();
    return app.exec();
}
