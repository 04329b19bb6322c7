// SPDX-License-Identifier: MIT
#include "demo_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "atomic_file.h"
#include "qsettings_profile_store.h"  // kOrganisation

namespace glint {
namespace {

// Finds the shipped demo, makes the user's copy of it and tells whether a folder is that copy.
// CopyDemoOnce lets CopyTree fill a staging folder beside the target and then renames it, so the
// target never appears half filled. Failures come back as false with the reason in error.
bool CopyTree(const QString& from, const QString& to, QString& error) {
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // The path below the source is kept: with from /a/demo and to /b/new,
        // /a/demo/settings/x.conf becomes /b/new/settings/x.conf.
        const QString target = to + u'/' + source.relativeFilePath(path);
        if (info.isDir()) {
            if (!QDir().mkpath(target)) {
                error = QStringLiteral("cannot create %1").arg(target);
                return false;
            }
            continue;
        }
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1: %2").arg(path, in.errorString());
            return false;
        }
        const QByteArray bytes = in.readAll();
        // mkpath also succeeds on an existing folder, so a file does not depend on its folder's
        // own entry having come first. The result is not checked here because the write below
        // fails if the folder is missing.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!WriteFileAtomically(QFile::encodeName(target).toStdString(),
                                 std::string_view(bytes.constData(), size_t(bytes.size())))) {
            error = QStringLiteral("cannot write %1").arg(target);
            return false;
        }
    }
    return true;
}

}  // namespace

QString UserDemoFolder() {
    // Named here rather than taken from the application's names, which only
    // the program itself sets.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
           QString::fromLatin1(kOrganisation) + QStringLiteral("/Glint_board/demo");
}

QString ShippedDemoFolder(const QString& exeDir) {
    // An exeDir of /usr/bin gives /usr/share/glint/demo.
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/glint/demo"));
    if (QFileInfo(installed).isDir()) return installed;
    const QString source = QStringLiteral(GLINT_SOURCE_DEMO_DIR);
    if (QFileInfo(source).isDir()) return source;
    return {};
}

QString DemoSettingsFile(const QString& demoFolder) {
    return demoFolder + QStringLiteral("/settings/Kestrel/Glint_board.conf");
}

bool IsUserDemoFolder(const QString& folder) {
    // Canonical paths let a link to the demo folder count as the demo. They are empty for a path
    // that does not exist, so without the isEmpty test a missing demo would equal any other
    // missing folder.
    const QString demo = QFileInfo(UserDemoFolder()).canonicalFilePath();
    return !demo.isEmpty() && QFileInfo(folder).canonicalFilePath() == demo &&
           QFileInfo::exists(DemoSettingsFile(demo));
}

bool CopyDemoOnce(const QString& from, const QString& to, QString& error) {
    if (const QFileInfo existing(to); existing.exists()) {
        if (existing.isDir()) return true;
        error = QStringLiteral("%1 is in the way of the demo folder").arg(to);
        return false;
    }
    // This also catches the empty path ShippedDemoFolder returns when it finds no demo.
    if (!QFileInfo(from).isDir()) {
        error = QStringLiteral("no demo folder at %1").arg(from);
        return false;
    }
    const QString parent = QFileInfo(to).absolutePath();
    if (!QDir().mkpath(parent)) {
        error = QStringLiteral("cannot create %1").arg(parent);
        return false;
    }
    // Staging under the same parent normally keeps the rename within one file system. Until
    // auto-removal is switched off, every return below deletes the staging folder and what was
    // copied into it.
    QTemporaryDir staging(parent + QStringLiteral("/.demo-XXXXXX"));
    if (!staging.isValid()) {
        error = QStringLiteral("cannot create a folder in %1").arg(parent);
        return false;
    }
    if (!CopyTree(from, staging.path(), error)) return false;
    // QTemporaryDir makes its folder private; the demo is a plain folder.
    QFile::setPermissions(staging.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    if (!QDir().rename(staging.path(), to)) {
        // Another run may have put its copy there first; that one stands.
        if (QFileInfo(to).isDir()) return true;
        error = QStringLiteral("cannot create %1").arg(to);
        return false;
    }
    // The folder now has its final name, so the destructor has nothing left to remove.
    staging.setAutoRemove(false);
    return true;
}

}  // namespace glint
