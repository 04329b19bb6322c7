// SPDX-License-Identifier: MIT
// Bitmap export and import of the current screen.
#include "bitmap_io.h"

#include "bmp48.h"
#include "editor_files.h"

namespace glint {
namespace {

// Inverts the playing flag for its lifetime: non-zero while the inner steps run
// whether or not a replay is going on, and exactly as before afterwards.
class NotRecorded {
public:
    explicit NotRecorded(MacroState& m) : m_(m) { m_.playing = ~m_.playing; }
    ~NotRecorded() { m_.playing = ~m_.playing; }
    NotRecorded(const NotRecorded&) = delete;
    NotRecorded& operator=(const NotRecorded&) = delete;

private:
    MacroState& m_;
};

}  // namespace

bool ExportBitmap(EditorState& s, EditorHost& host, MacroState& m) {
    std::string file;
    {
        NotRecorded guard(m);
        file = EncodeBmp48(ActiveScreen(s, s.current));
        s.modified = true;  // export counts as a change of the document
    }
    std::string path;
    if (!host.AskSaveFileName(kBitmapFilter, kBitmapExtension, "", path)) return false;
    return WriteEditorFile(host, path, file);
}

bool ImportBitmap(EditorState& s, EditorHost& host, MacroState& m, Started) {
    std::string path;
    if (!host.AskOpenFileName(kBitmapFilter, kBitmapExtension, path)) return false;
    return ImportBitmapFile(s, host, m, path);
}

bool ImportBitmapFile(EditorState& s, EditorHost& host, MacroState& m, const std::string& path) {
    const FileRead read = ReadFileStart(path, kScreenBitmapMaxBytes);
    if (!read.ok) {
        ShowFileError(host, path, read.error, FileAction::Read);
        return false;
    }
    return ImportBitmapBytes(s, host, m, read.bytes, path);
}

bool ImportBitmapBytes(EditorState& s, EditorHost& host, MacroState& m, std::string_view bytes,
                       const std::string& path) {
    const ScreenBitmap picture = host.DecodeBitmap(bytes.substr(0, kScreenBitmapMaxBytes));
    switch (picture.status) {
        case ScreenBitmapStatus::Ok:
            break;
        case ScreenBitmapStatus::WrongSize:
            host.ShowWarning(kBitmapSizeText, kEditorErrorCaption);
            return false;
        case ScreenBitmapStatus::Unreadable:
            host.ShowWarning(path + kBitmapUnreadableText, kEditorErrorCaption);
            return false;
    }
    NotRecorded guard(m);
    s.screenClip = ActiveScreen(s, s.current);
    ActiveScreen(s, s.current) = picture.screen;
    s.previewOffset = 0;
    host.RepaintGrid();
    s.modified = true;
    return true;
}

}  // namespace glint
