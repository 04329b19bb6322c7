// SPDX-License-Identifier: MIT
// The editor model's EditorHost on Qt: modal message boxes and dialogs over
// the main window, form and grid refreshes, and the preview timer.
#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "screen_buffers.h"

namespace glint {

class QtEditorHost : public QObject, public EditorHost {
    Q_OBJECT
public:
    // formChanged and repaintGrid are called later, never here.
    QtEditorHost(QWidget* window, std::function<void()> formChanged,
                 std::function<void()> repaintGrid);

    void ShowWarning(const std::string& text, const std::string& caption) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void FormChanged() override;
    void RepaintGrid() override;
    void StartPreviewTimer() override;
    void StopPreviewTimer() override;
    bool ChooseFont(LogFont& font) override;
    bool AskCaptureText(const std::string& caption, int maxBytes, std::string& text) override;
    bool AskOpenFileName(const std::string& filter, const std::string& defaultExt,
                         std::string& path) override;
    bool AskSaveFileName(const std::string& filter, const std::string& defaultExt,
                         const std::string& initialName, std::string& path) override;
    // Every BMP layout Qt reads.
    ScreenBitmap DecodeBitmap(std::string_view file) override;
    // GifImportDialog over the window.
    bool ChooseGifImport(const GifFrames& gif, int room, GifImportOptions& options) override;

    const QTimer& PreviewTimer() const { return previewTimer_; }
    // Milliseconds between preview steps, kMinPreviewPeriodMs..kMaxPreviewPeriodMs.
    void SetPreviewPeriod(int ms);

signals:
    void PreviewTimerFired();

private:
    QWidget* window_;
    std::function<void()> formChanged_;
    std::function<void()> repaintGrid_;
    QTimer previewTimer_;
};

// The longest start of text that is at most maxBytes cp932 bytes; those bytes
// go to cp932 when given.
QString CutToCp932Bytes(const QString& text, int maxBytes, std::string* cp932 = nullptr);

}  // namespace glint
