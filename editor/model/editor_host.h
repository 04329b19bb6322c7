// SPDX-License-Identifier: MIT
// What the editor's model asks of the program around it: message boxes,
// dialogs, the preview timer and picture decoding. No Qt.
#pragma once

#include <string>
#include <string_view>

#include "bmp48.h"
#include "log_font.h"

namespace glint {

struct GifFrames;
struct GifImportOptions;

// What the model asks of the program around it. The Qt front end shows
// dialogs modally; an operation that calls one waits inside the call.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    // Modal message box with the warning icon and OK.
    virtual void ShowWarning(const std::string& text, const std::string& caption) = 0;
    // Modal question with the question icon, Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;

    // The controls take the state's values (fields, radio group, scroll bar).
    virtual void FormChanged() = 0;
    // Invalidate the grid without erasing it.
    virtual void RepaintGrid() = 0;

    // Preview timer 1 (kPreviewPeriodMs unless set); each tick calls PreviewTick.
    virtual void StartPreviewTimer() = 0;
    virtual void StopPreviewTimer() = 0;

    // Font dialog initialised from font; true and the chosen font on OK.
    virtual bool ChooseFont(LogFont& font) = 0;
    // Text dialog of the macro player ("文字入力　１６×１６ドット" or the 32 one),
    // at most maxBytes cp932 bytes; true and the text (cp932) on OK.
    virtual bool AskCaptureText(const std::string& caption, int maxBytes, std::string& text) = 0;
    // File dialogs: filter as the dialog shows it Qt name filters joined by ";;"
    // (e.g. "ﾏｸﾛ ﾌｧｲﾙ (*.mcr)"),
    // default extension without the dot. True and a local path on OK.
    virtual bool AskOpenFileName(const std::string& filter, const std::string& defaultExt,
                                 std::string& path) = 0;
    virtual bool AskSaveFileName(const std::string& filter, const std::string& defaultExt,
                                 const std::string& initialName, std::string& path) = 0;

    // A picture file's first bytes (at most kScreenBitmapMaxBytes) as a screen,
    // dark pixels lit. This one knows the exact 318-byte form only (WrongSize
    // for anything else); a host with an image library reads every BMP layout.
    virtual ScreenBitmap DecodeBitmap(std::string_view file);

    // "GIF取込"'s options for a decoded GIF, shown with a preview of its first
    // frame and what it makes against room, the screens that fit; true and
    // the chosen options on OK. A host without windows takes them as given.
    virtual bool ChooseGifImport(const GifFrames& gif, int room, GifImportOptions& options);
};

}  // namespace glint
