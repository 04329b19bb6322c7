// SPDX-License-Identifier: MIT
#include "launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace glint {

// Decides how to open files for editing and starts the chosen program. SystemEditorLookup gathers
// what the machine offers, the two launch functions turn that into requests without starting
// anything, and Start runs one of them. Ordinary programs are detached and can report failure only
// at the start, while the desktop opener is watched until it ends.
void DetachedLauncher::Start(const LaunchRequest& r, std::function<void()> failed) {
    // The file name alone is compared, since the lookup yields a full path.
    if (QFileInfo(r.program).fileName() != QLatin1String(kDesktopOpener)) {
        if (!QProcess::startDetached(r.program, r.arguments, r.workingDirectory)) failed();
        return;
    }
    // The opener's exit status is the only word that no program took the
    // file. Unparented: an opener still running when the board ends is left
    // running, as a detached one would be.
    auto* process = new QProcess;
    // The opener's output goes to the board's own streams instead of piling up unread in the
    // process object.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setWorkingDirectory(r.workingDirectory);
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         // Deletion is deferred because the process object is still emitting this
                         // signal.
                         process->deleteLater();
                         if (code != 0 || status != QProcess::NormalExit) failed();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         // A process that never started emits no finished signal, so it is cleaned
                         // up here. Other errors, such as a crash, are left to the handler above,
                         // which keeps failed from running twice.
                         if (error != QProcess::FailedToStart) return;
                         process->deleteLater();
                         failed();
                     });
    process->start(r.program, r.arguments);
}

EditorLookup SystemEditorLookup() {
    EditorLookup lookup;
    lookup.findOnPath = [](const QString& name) { return QStandardPaths::findExecutable(name); };
    lookup.ownDirectory = QCoreApplication::applicationDirPath();
    lookup.visual = qEnvironmentVariable("VISUAL");
    lookup.editor = qEnvironmentVariable("EDITOR");
    return lookup;
}

std::vector<LaunchRequest> TextEditorLaunches(const QString& file, const QString& folder,
                                              const EditorLookup& lookup) {
    std::vector<LaunchRequest> launches;
    const QString opener = lookup.findOnPath(QString::fromLatin1(kDesktopOpener));
    if (!opener.isEmpty()) launches.push_back({opener, {file}, folder});

    // The variables hold a command with its own arguments; they are split
    // like a command line but run without a shell.
    QStringList command =
        QProcess::splitCommand(!lookup.visual.isEmpty() ? lookup.visual : lookup.editor);
    const QString terminal = lookup.findOnPath(QString::fromLatin1(kTerminal));
    // With "ed -s" in the variable, the terminal gets the arguments -e, ed, -s and the file, each
    // as a separate item.
    if (!command.isEmpty() && !terminal.isEmpty())
        launches.push_back(
            {terminal, QStringList{QStringLiteral("-e")} + command + QStringList{file}, folder});
    return launches;
}

std::optional<LaunchRequest> AnimationEditorLaunch(const QString& file, const QString& folder,
                                                   const EditorLookup& lookup) {
    const QString name = QString::fromLatin1(kAnimationEditor);
    QString program;
    const QFileInfo beside(QDir(lookup.ownDirectory).filePath(name));
    // An empty directory would make QDir mean the current one, hence the first test. isFile is
    // needed because directories can count as executable too.
    if (!lookup.ownDirectory.isEmpty() && beside.isFile() && beside.isExecutable()) {
        program = beside.absoluteFilePath();
    } else {
        program = lookup.findOnPath(name);
    }
    if (program.isEmpty()) return std::nullopt;
    return LaunchRequest{program, {file}, folder};
}

}  // namespace glint
