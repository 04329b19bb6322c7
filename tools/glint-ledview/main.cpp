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
constexpr int kExitUsage = 2;
}  // namespace

int main(int argc, char** argv) {
    // The command line first: help and mistakes need no display.
    const glint::ParsedLedViewOptions parsed =
        glint::ParseLedViewOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.helpShown) {
        std::fputs(glint::LedViewUsageText(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "glint-ledview: %s\n%s", parsed.error.c_str(),
                     glint::LedViewUsageText());
        return kExitUsage;
    }
    QApplication app(argc, argv);
    glint::InstallJapaneseQtTranslations(app);
    glint::LedReceiver receiver(parsed.options);
    if (!receiver.Listen()) {
        std::fprintf(stderr, "glint-ledview: cannot listen on UDP port %d: %s\n",
                     parsed.options.port, qPrintable(receiver.Error()));
        return kExitFailure;
    }
    glint::LedViewWindow window(receiver);
    window.show();
    return app.exec();
}
