// SPDX-License-Identifier: MIT
#include "board_start.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "content_folder.h"
#include "demo_folder.h"
#include "display_settings.h"
#include "folder_question.h"
#include "log_line.h"
#include "qt_board_host.h"
#include "run_flags.h"
#include "screen_settings.h"
#include "text_file.h"

namespace glint {
namespace {

// A server needs no content: asking would only hold up an unattended start.
bool StartsAsServer(const BoardOptions& options, const ProfileStore& store) {
    if (options.mode) return *options.mode == RunMode::Server;
    if (store.GetInt(kSectionData, "Start", 1) != 0) return false;
    return RunModeFromStored(store.GetInt(kSectionData, "Schedule", kStoredNormalMode)) ==
           RunMode::Server;
}

}  // namespace

BoardStart StartBoard(const BoardOptions& options, const QString& exeDir, bool noWindows) {
    BoardStart start;
    auto fail = [&start](int code, const QString& why) {
        start.exitCode = code;
        start.error = why;
        return std::move(start);
    };
    start.user = std::make_unique<QSettingsProfileStore>(QStringLiteral("Glint_board"));
    if (options.demo) {
        if (options.folder)
            return fail(kBadOptionsExit, QStringLiteral("--demo and --folder exclude each other"));
        QString error;
        if (!CopyDemoOnce(ShippedDemoFolder(exeDir), UserDemoFolder(), error))
            return fail(1, QStringLiteral("--demo: %1").arg(error));
        start.folder = UserDemoFolder();
    } else {
        std::function<QString()> ask;
        if (!noWindows && !StartsAsServer(options, *start.user)) {
            ask = [&] {
                // Before there is a folder there are no run settings of its
                // own: the user's file, where the answer goes, says whether
                // the board is headless and so has no window to ask in.
                if (ResolvePlacement(LoadScreenSettings(*start.user), options).headless)
                    return QString();
                QString error;
                const QString chosen =
                    AskContentFolder(QDir::currentPath(), ShippedDemoFolder(exeDir), error);
                if (!error.isEmpty()) LogLine(kBoardLogName, error.toStdString());
                return chosen;
            };
        }
        start.folder = ResolveContentFolder(options.folder, *start.user, ask);
    }
    QString missing;
    if (!QFileInfo(start.folder).isDir()) {
        if (options.folder)
            return fail(kBadOptionsExit,
                        QStringLiteral("--folder: no such folder: %1").arg(*options.folder));
        // A stored folder that went away (an unplugged disk): said, and the
        // board runs where it was started.
        missing = start.folder + QString::fromUtf8(kFileMissingSuffix);
        LogLine(kBoardLogName, missing.toStdString(), LogPriority::Warning);
        start.folder = QDir::currentPath();
    }
    if (IsUserDemoFolder(start.folder))
        start.settings = std::make_unique<QSettingsProfileStore>(
            SettingsFilePath{DemoSettingsFile(start.folder)});
    start.placement = ResolvePlacement(LoadScreenSettings(start.Settings()), options);
    // A headless board has no window to warn in.
    if (!missing.isEmpty() && !noWindows && !start.placement.headless)
        QMessageBox::warning(nullptr, QString::fromUtf8(kFileErrorCaption), missing);
    return start;
}

}  // namespace glint
