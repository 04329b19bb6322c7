// SPDX-License-Identifier: MIT
#include "reelcraft_doc.h"

#include <QFileInfo>

#include "reelcraft_view.h"

namespace glint {

// Ties the file's data and path to the view, which owns the screens being edited. New and open
// fill data_ and push it into the view; saving pulls the view's state back. The path changes only
// after the operation has succeeded, and each change emits TitleChanged.
CReelcraftDoc::CReelcraftDoc(CReelcraftView& view, QObject* parent)
    : QObject(parent), view_(view) {}

void CReelcraftDoc::OnNewDocument() {
    NewDocument(data_);
    SetPath(QString());
    view_.OnInitialUpdate(data_);
}

void CReelcraftDoc::OnNewDocumentNamed(const QString& path) {
    // Must come first, since it clears the path that is then set.
    OnNewDocument();
    SetPath(QFileInfo(path).absoluteFilePath());
}

OpenResult CReelcraftDoc::OnOpenDocument(const QString& path) {
    const OpenResult result =
        OpenDocument(QFile::encodeName(path).toStdString(), view_.State(), view_.Host(), data_);
    if (result == OpenResult::Loaded || result == OpenResult::Kept) {
        SetPath(QFileInfo(path).absoluteFilePath());
        view_.OnInitialUpdate(data_);
    }
    return result;
}

bool CReelcraftDoc::OnSaveDocument(const QString& path) {
    if (!SaveDocument(QFile::encodeName(path).toStdString(), view_.State(), data_)) return false;
    SetPath(QFileInfo(path).absoluteFilePath());
    // The saved state is marked before ShowModified compares against it; the other way round the
    // document would still show as modified.
    view_.History().MarkSaved(view_.State());
    view_.ShowModified();
    return true;
}

void CReelcraftDoc::Mirror() { MirrorToDocument(view_.State(), data_); }

QString CReelcraftDoc::Title() const {
    return path_.isEmpty() ? QString::fromUtf8(kUntitled) : QFileInfo(path_).fileName();
}

bool CReelcraftDoc::IsModified() const { return view_.History().SaveWouldChange(view_.State()); }

void CReelcraftDoc::SetPath(const QString& path) {
    path_ = path;
    emit TitleChanged();
}

}  // namespace glint
