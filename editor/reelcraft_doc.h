// SPDX-License-Identifier: MIT
// CReelcraftDoc: the animation as a file. It mirrors the view's active
// buffer for saving and hands opened files to the view; it is modified
// exactly when a save would change the file.
#pragma once

#include <QObject>
#include <QString>

#include "document.h"

namespace glint {

class CReelcraftView;

inline constexpr char kUntitled[] = "無題";

class CReelcraftDoc : public QObject {
    Q_OBJECT
public:
    explicit CReelcraftDoc(CReelcraftView& view, QObject* parent = nullptr);

    // New: 10 blank screens into the active buffer; no path.
    void OnNewDocument();
    // The file's screens into the active buffer. An empty file keeps the shown
    // screens and takes the name; Refused (after its message), Missing and
    // CannotRead change nothing, so the document stays bound to what it was.
    OpenResult OnOpenDocument(const QString& path);
    // Adopts path for a document that will be created on its first save.
    void OnNewDocumentNamed(const QString& path);
    // Mirror and write atomically; false (and nothing changed) on failure,
    // errno telling why.
    bool OnSaveDocument(const QString& path);
    // The view's active buffer into the document.
    void Mirror();

    const QString& PathName() const { return path_; }
    // "無題" or the file's name.
    QString Title() const;
    // Whether saving now would change the file (the active buffer against
    // what the file was last given).
    bool IsModified() const;
    const AniDocument& Data() const { return data_; }

signals:
    void TitleChanged();

private:
    void SetPath(const QString& path);

    CReelcraftView& view_;
    AniDocument data_;
    QString path_;
};

}  // namespace glint
