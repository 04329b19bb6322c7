// glint-send: drives a signboard from scripts, one command per run.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <iostream>

#include "command_line.h"
#include "sender.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    glint::ParsedCommandLine parsed = glint::ParseCommandLine(args, std::cin);
    if (parsed.helpShown) {
        std::fputs(glint::UsageText(), stdout);
        return 0;
    }
    if (!parsed.request) {
        std::fprintf(stderr, "glint-send: %s\n", parsed.error.c_str());
        return parsed.usageError ? glint::kExitUsage : glint::kExitFailure;
    }
    glint::Sender sender(std::move(*parsed.request));
    QObject::connect(&sender, &glint::Sender::Finished, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    QTimer::singleShot(0, &sender, &glint::Sender::Start);
    return app.exec();
}
