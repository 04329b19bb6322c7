// SPDX-License-Identifier: MIT
// "GIF保存" and "PNG保存" of the ﾂｰﾙ menu: a small dialog of options (kept in
// the editor's settings, section "Export"), the file dialog, the write.
#pragma once

#include <QDialog>

#include "dot_picture.h"
#include "qsettings_profile_store.h"

class QComboBox;
class QSpinBox;

namespace glint {

class CReelcraftView;

struct ExportOptions {
    PictureStyle style;
    int colourCode = 1;  // the signboard's animation lit colour by default
    int frameMs = kDefaultAnimationFrameMs;
    bool sheet = true;  // PNG: every screen in a grid, else the current screen
};

ExportOptions LoadExportOptions(const QSettingsProfileStore& settings);
void StoreExportOptions(QSettingsProfileStore& settings, const ExportOptions& options);

class ExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Gif, Png };
    ExportOptionsDialog(Kind kind, const ExportOptions& options, QWidget* parent = nullptr);
    ExportOptions Options() const;

private:
    ExportOptions options_;
    QComboBox* shape_ = nullptr;
    QSpinBox* scale_ = nullptr;
    QComboBox* colour_ = nullptr;
    QSpinBox* frameMs_ = nullptr;  // GIF only
    QComboBox* range_ = nullptr;   // PNG only
};

// The two commands. The file dialog opens beside the document's file (the
// working folder for an untitled one), named after it. Nothing changes in
// the document.
void ExportGifCommand(CReelcraftView& view, QSettingsProfileStore& settings,
                      const QString& documentPath, const QString& documentTitle);
void ExportPngCommand(CReelcraftView& view, QSettingsProfileStore& settings,
                      const QString& documentPath, const QString& documentTitle);

}  // namespace glint
