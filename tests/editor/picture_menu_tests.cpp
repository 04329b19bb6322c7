// SPDX-License-Identifier: MIT
// "GIF取込", "GIF保存" and "PNG保存" through the ﾂｰﾙ menu's commands, their
// dialogs answered as a user would.
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QSpinBox>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "command_ids.h"
#include "command_table.h"
#include "editor_fixture.h"
#include "file_dialog_answer.h"
#include "random_screens.h"
#include "gif_export.h"
#include "gif_import.h"
#include "picture_export.h"

namespace glint {
namespace {

using testing::ChooseInFileDialog;

// The options dialog: square pixels at the scale, and for PNG the range
// (0 every screen, 1 the current one).
ModalAnswer::Act ChooseOptions(int scale, int range = 0) {
    return [scale, range](QWidget* w) {
        auto* dialog = qobject_cast<ExportOptionsDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        const auto combos = dialog->findChildren<QComboBox*>();
        combos[0]->setCurrentIndex(1);  // ドットの形: 四角い画素
        if (combos.size() > 2) combos[2]->setCurrentIndex(range);
        dialog->findChildren<QSpinBox*>()[0]->setValue(scale);
        QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });
    };
}

class PictureMenuTest : public EditorFixture {
protected:
    void Run(int command, std::vector<ModalAnswer::Act> acts) {
        ModalAnswer answer(std::move(acts));
        frame_->Action(command)->trigger();
        QApplication::processEvents();
    }
};

TEST_F(PictureMenuTest, GifImportInsertsTheFramesAfterTheCurrentScreenAsOneStep) {
    const std::vector<AniScreen> old = RandomScreens(10, 1);
    Open(WriteFile(QStringLiteral("ten.ani"), AniBytes(old)));
    const std::vector<AniScreen> frames = SparseScreens(3, 2);
    const std::vector<uint8_t> gif = EncodeAnimatedGif(frames, {DotShape::Square, 2, 0xFF0000}, 50);
    const QString path = WriteFile(QStringLiteral("clip.gif"),
                                   QByteArray(reinterpret_cast<const char*>(gif.data()),
                                              qsizetype(gif.size())));
    GoToScreen(State(), View().Host(), 2);
    Run(kCmdImportGif, {ChooseInFileDialog(path)});
    EXPECT_EQ(ActiveBuffer(State()).count, 13);
    EXPECT_EQ(State().current, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ActiveScreen(State(), 3 + i), frames[size_t(i)]) << i;
    EXPECT_EQ(ActiveScreen(State(), 6), old[2]);
    EXPECT_TRUE(frame_->Doc().IsModified());

    frame_->Action(kCmdEditUndo)->trigger();
    EXPECT_EQ(ActiveBuffer(State()).count, 10);
    EXPECT_EQ(State().current, 2);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ActiveScreen(State(), i + 1), old[size_t(i)]) << i;
}

TEST_F(PictureMenuTest, GifSaveWritesEveryScreenWithTheChosenOptions) {
    const std::vector<AniScreen> screens = SparseScreens(7, 3);
    Open(WriteFile(QStringLiteral("seven.ani"), AniBytes(screens)));
    const QString path = Path(QStringLiteral("out.gif"));
    Run(kCmdExportGif, {ChooseOptions(2), ChooseInFileDialog(path)});
    std::ifstream in(path.toStdString(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const GifReadResult back = DecodeGifScreens(bytes);
    ASSERT_EQ(back.status, GifReadStatus::Ok);
    EXPECT_EQ(back.screens, screens);
    EXPECT_FALSE(frame_->Doc().IsModified());

    // The options are kept for the next time.
    const ExportOptions kept =
        LoadExportOptions(QSettingsProfileStore(QString::fromUtf8(kAppTitle)));
    EXPECT_EQ(kept.style.scale, 2);
    EXPECT_EQ(kept.style.shape, DotShape::Square);
}

TEST_F(PictureMenuTest, PngSaveOfTheCurrentScreenShowsItsDots) {
    const std::vector<AniScreen> screens = RandomScreens(4, 4);
    Open(WriteFile(QStringLiteral("four.ani"), AniBytes(screens)));
    GoToScreen(State(), View().Host(), 3);
    const QString path = Path(QStringLiteral("screen.png"));
    Run(kCmdExportPng, {ChooseOptions(1, 1), ChooseInFileDialog(path)});
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(48, 32));
    for (int c = 0; c < kAniColumns; ++c)
        for (int r = 0; r < kAniRows; ++r) {
            const bool lit = screens[2][size_t(c)] & (kAniTopRow >> r);
            ASSERT_EQ(image.pixel(c, r), lit ? 0xFF0000FFu : 0xFF000000u) << c << "," << r;
        }
}

}  // namespace
}  // namespace glint
