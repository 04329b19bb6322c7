// SPDX-License-Identifier: MIT
// "GIF取込"'s options dialog: 反転, the threshold, the board's step or one
// screen a frame, with the first frame as it will come in and what the GIF
// makes against the screens that fit. The options are kept in the editor's
// settings (section "Import").
#pragma once

#include <QDialog>

#include "gif_import.h"
#include "qsettings_profile_store.h"

class QCheckBox;
class QLabel;
class QSpinBox;

namespace glint {

GifImportOptions LoadGifImportOptions(const QSettingsProfileStore& settings);
void StoreGifImportOptions(QSettingsProfileStore& settings, const GifImportOptions& options);

class GifImportDialog : public QDialog {
    Q_OBJECT
public:
    GifImportDialog(const GifFrames& gif, int room, const GifImportOptions& options,
                    QWidget* parent = nullptr);
    GifImportOptions Options() const;
    // What the preview shows now.
    AniScreen PreviewScreen() const { return GifFrameScreen(gif_, 0, Options()); }

private:
    void Refresh();

    const GifFrames& gif_;
    int room_;
    QLabel* preview_ = nullptr;
    QLabel* counts_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QSpinBox* threshold_ = nullptr;
    QSpinBox* step_ = nullptr;
    QCheckBox* onePerFrame_ = nullptr;
};

// "GIF取込" with the stored options; those chosen are stored again.
bool GifImportCommand(EditorState& s, EditorHost& host);

}  // namespace glint
