// SPDX-License-Identifier: MIT
#include "document.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>

namespace glint {

void NewDocument(AniDocument& doc) {
    doc.length = kNewScreenCount * static_cast<int>(kAniBytesPerScreen);
    std::fill_n(doc.screens.begin(), kNewScreenCount, AniScreen{});
}

void MirrorToDocument(const EditorState& s, AniDocument& doc) {
    const ScreenBuffer& b = ActiveBuffer(s);
    std::copy_n(b.screens.begin(), b.count, doc.screens.begin());
    doc.length = b.count * static_cast<int>(kAniBytesPerScreen);
}

void InitialUpdate(EditorState& s, EditorHost& host, const AniDocument& doc) {
    ScreenBuffer& b = ActiveBuffer(s);
    b.count = doc.ScreenCount();
    s.current = 1;
    s.navMax = b.count;
    s.navPos = 1;
    b.shownCount = b.count;
    b.remembered = 1;
    UpdateForm(s, host);
    std::copy_n(doc.screens.begin(), b.count, b.screens.begin());
    host.RepaintGrid();
}

OpenResult OpenDocument(const std::string& path, const EditorState& s, EditorHost& host,
                        AniDocument& doc) {
    AniReadResult read = ReadAniFile(path);
    switch (read.status) {
        case AniReadStatus::Ok:
            std::copy(read.screens.begin(), read.screens.end(), doc.screens.begin());
            doc.length = static_cast<int>(read.screens.size() * kAniBytesPerScreen);
            return OpenResult::Loaded;
        case AniReadStatus::NotAnimation:
            host.ShowWarning(kNotAnimationText, kEditorErrorCaption);
            return OpenResult::Refused;
        case AniReadStatus::Empty:
            MirrorToDocument(s, doc);
            return OpenResult::Kept;
        case AniReadStatus::CannotRead:
            break;
    }
    std::error_code ec;
    const auto st = std::filesystem::symlink_status(path, ec);
    return st.type() == std::filesystem::file_type::not_found ? OpenResult::Missing
                                                              : OpenResult::CannotRead;
}

bool SaveDocument(const std::string& path, const EditorState& s, AniDocument& doc) {
    MirrorToDocument(s, doc);
    return WriteAniFile(path, std::span<const AniScreen>(doc.screens.data(), doc.ScreenCount()));
}

}  // namespace glint
