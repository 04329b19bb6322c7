// SPDX-License-Identifier: MIT
#include "content_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "display_settings.h"
#include "item_files.h"
#include "qt_text.h"

namespace glint {

// Settles which folder the board shows and remembers the user's answer. ResolveContentFolder tries
// the option, then the stored value, then the current folder, and calls ask only when that last
// one holds no item files. StoredContentFolder and StoreContentFolder share one text format, so a
// change to either must keep both in step.
QString StoredContentFolder(const ProfileStore& store) {
    const std::string stored = store.GetString(kSectionData, kFolderValue, {});
    const QString text = QStringFromCp932(stored);
    if (text.startsWith(QStringLiteral("file:"))) return QUrl(text).toLocalFile();
    return text;
}

void StoreContentFolder(ProfileStore& store, const QString& folder) {
    std::optional<std::string> text = Cp932FromQString(folder);
    // A path that itself begins with "file:" also goes in as a URL, or the reader would take its
    // plain text for one.
    if (!text || folder.startsWith(QStringLiteral("file:")))
        text = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toStdString();
    store.WriteString(kSectionData, kFolderValue, *text);
}

bool HoldsContent(const QString& folder) {
    const QDir dir(folder);
    for (int n = 1; n <= kItemCount; ++n) {
        for (const std::string& name :
             {CommentFileName(n), HeadlineFileName(n), SplitFileName(n), AnimationFileName(n)}) {
            if (QFileInfo::exists(dir.filePath(QString::fromStdString(name)))) return true;
        }
    }
    return false;
}

QString ResolveContentFolder(const std::optional<QString>& option, ProfileStore& store,
                             const std::function<QString()>& ask) {
    if (option) return QDir(*option).absolutePath();
    if (const QString stored = StoredContentFolder(store); !stored.isEmpty())
        return QDir(stored).absolutePath();
    const QString here = QDir::currentPath();
    if (!ask || HoldsContent(here)) return here;
    const QString chosen = ask();
    if (chosen.isEmpty()) return here;
    // Only an answer from ask is stored; the other sources hold for this run alone.
    StoreContentFolder(store, chosen);
    return QDir(chosen).absolutePath();
}

}  // namespace glint
