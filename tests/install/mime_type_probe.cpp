// SPDX-License-Identifier: MIT
// Prints the type Qt's QMimeDatabase gives each file named on the command
// line, one a line, as a Qt program reading the user's data folders sees it.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QMimeDatabase types;
    for (const QString& file : QCoreApplication::arguments().mid(1))
        std::printf("%s\n", qPrintable(types.mimeTypeForFile(file).name()));
    return 0;
}
