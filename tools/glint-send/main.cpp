// SPDX-License-Identifier: MIT
// glint-send: drives a signboard from scripts, one command per run.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <iostream>

#include "command_line.h"
#include "sender.h"

int main(int argc, char** argv) {
    glint::SendCommandLine command;
    glint::ParsedCommandLine parsed =
        command.Parse(glint::ProgramArguments(argc, argv, false), std::cin);
    using Outcome = glint::ProgramCommandLine::Outcome;
    if (parsed.outcome == Outcome::Error) return command.Line().Refuse(parsed.error);
    if (parsed.outcome != Outcome::Run) return command.Line().Answer(parsed.outcome);
    if (!parsed.request) {
        std::fprintf(stderr, "glint-send: %s\n", parsed.error.toLocal8Bit().constData());
        return glint::kExitFailure;
    }
    QCoreApplication app(argc, argv);
    glint::Sender sender(std::move(*parsed.request));
    QObject::connect(&sender, &glint::Sender::Finished, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    QTimer::singleShot(0, &sender, &glint::Sender::Start);
    return app.exec();
}
