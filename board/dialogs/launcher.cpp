#include "launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace glint {

void DetachedLauncher::Start(const LaunchRequest& r) {
    QProcess::startDetached(r.program, r.arguments, r.workingDirectory);
}

EditorLookup SystemEditorLookup() {
    EditorLookup lookup;
    lookup.findOnPath = [](const QString& name) { return QStandardPaths::findExecutable(name); };
    lookup.ownDirectory = QCoreApplication::applicationDirPath();
    lookup.visual = qEnvironmentVariable("VISUAL");
    lookup.editor = qEnvironmentVariable("EDITOR");
    return lookup;
}

std::optional<LaunchRequest> TextEditorLaunch(const QString& file, const QString& folder,
                                              const EditorLookup& lookup) {
    const QString opener = lookup.findOnPath(QString::fromLatin1(kDesktopOpener));
    if (!opener.isEmpty()) return LaunchRequest{opener, {file}, folder};

    // The variables hold a command with its own arguments; they are split
    // like a command line but run without a shell.
    QStringList command =
        QProcess::splitCommand(!lookup.visual.isEmpty() ? lookup.visual : lookup.editor);
    const QString terminal = lookup.findOnPath(QString::fromLatin1(kTerminal));
    if (command.isEmpty() || terminal.isEmpty()) return std::nullopt;
    return LaunchRequest{terminal, QStringList{QStringLiteral("-e")} + command + QStringList{file},
                         folder};
}

std::optional<LaunchRequest> AnimationEditorLaunch(const QString& file, const QString& folder,
                                                   const EditorLookup& lookup) {
    const QString name = QString::fromLatin1(kAnimationEditor);
    QString program;
    const QFileInfo beside(QDir(lookup.ownDirectory).filePath(name));
    if (!lookup.ownDirectory.isEmpty() && beside.isFile() && beside.isExecutable()) {
        program = beside.absoluteFilePath();
    } else {
        program = lookup.findOnPath(name);
    }
    if (program.isEmpty()) return std::nullopt;
    return LaunchRequest{program, {file}, folder};
}

}  // namespace glint
