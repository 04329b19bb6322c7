// SPDX-License-Identifier: MIT
// "GIF取込", "GIF保存" and "PNG保存" through the ﾂｰﾙ menu's commands, their
// dialogs answered as a user would.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "command_ids.h"
#include "command_table.h"
#include "editor_fixture.h"
#include "file_dialog_answer.h"
#include "gif_export.h"
#include "gif_import.h"
#include "gif_import_dialog.h"
#include "picture_export.h"
#include "random_screens.h"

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

// The dots the import dialog's preview shows (4 pixels a dot, lit ones cyan).
AniScreen PreviewDots(GifImportDialog& dialog) {
    const QImage image = dialog.findChild<QLabel*>(QStringLiteral("preview"))->pixmap().toImage();
    AniScreen shown{};
    for (int c = 0; c < kAniColumns; ++c)
        for (int r = 0; r < kAniRows; ++r)
            if (image.pixel(c * 4 + 1, r * 4 + 1) == kLitDotColour)
                shown[size_t(c)] |= kAniTopRow >> r;
    return shown;
}

// The GIF import dialog, looked at and pressed OK; seen gets its counts text.
ModalAnswer::Act LookAndAccept(std::function<void(GifImportDialog&)> look) {
    return [look](QWidget* w) {
        auto* dialog = qobject_cast<GifImportDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        look(*dialog);
        QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });
    };
}

class PictureMenuTest : public EditorFixture {
protected:
    void Run(EditorCommand command, std::vector<ModalAnswer::Act> acts) {
        ModalAnswer answer(std::move(acts));
        frame_->Action(command)->trigger();
        QApplication::processEvents();
    }
};

TEST_F(PictureMenuTest, GifImportShowsTheFirstFrameAndInsertsAfterTheCurrentScreenAsOneStep) {
    const std::vector<AniScreen> old = RandomScreens(10, 1);
    Open(WriteFile(QStringLiteral("ten.ani"), AniBytes(old)));
    const std::vector<AniScreen> frames = SparseScreens(3, 2);
    const std::vector<uint8_t> gif = EncodeAnimatedGif(frames, {DotShape::Square, 2, 0xFF0000}, 50);
    const QString path =
        WriteFile(QStringLiteral("clip.gif"),
                  QByteArray(reinterpret_cast<const char*>(gif.data()), qsizetype(gif.size())));
    GoToScreen(State(), View().Host(), 2);
    AniScreen preview{}, previewInverted{};
    QString counts;
    Run(EditorCommand::ImportGif, {ChooseInFileDialog(path), LookAndAccept([&](GifImportDialog& d) {
                                       preview = PreviewDots(d);
                                       counts =
                                           d.findChild<QLabel*>(QStringLiteral("counts"))->text();
                                       // 反転 shows the other dots; off again before OK.
                                       auto* invert = d.findChild<QCheckBox*>();
                                       invert->click();
                                       previewInverted = PreviewDots(d);
                                       invert->click();
                                   })});
    EXPECT_EQ(preview, frames[0]);
    for (int c = 0; c < kAniColumns; ++c)
        EXPECT_EQ(previewInverted[size_t(c)], ~frames[0][size_t(c)]);
    EXPECT_TRUE(counts.contains(QString::fromUtf8("3 フレーム：3 スクリーン")))
        << counts.toStdString();
    EXPECT_EQ(ActiveBuffer(State()).count, 13);
    EXPECT_EQ(State().current, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ActiveScreen(State(), 3 + i), frames[size_t(i)]) << i;
    EXPECT_EQ(ActiveScreen(State(), 6), old[2]);
    EXPECT_TRUE(frame_->Doc().IsModified());

    frame_->Action(EditorCommand::EditUndo)->trigger();
    EXPECT_EQ(ActiveBuffer(State()).count, 10);
    EXPECT_EQ(State().current, 2);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ActiveScreen(State(), i + 1), old[size_t(i)]) << i;
}

TEST_F(PictureMenuTest, GifImportIntoANewDocumentReplacesItsBlankScreensInverted) {
    Open();
    const std::vector<AniScreen> frames = SparseScreens(4, 6);
    const std::vector<uint8_t> gif = EncodeAnimatedGif(frames, {DotShape::Round, 6, 0x00FF00}, 50);
    const QString path =
        WriteFile(QStringLiteral("four.gif"),
                  QByteArray(reinterpret_cast<const char*>(gif.data()), qsizetype(gif.size())));
    Run(EditorCommand::ImportGif, {ChooseInFileDialog(path), LookAndAccept([](GifImportDialog& d) {
                                       d.findChild<QCheckBox*>()->click();  // 反転
                                   })});
    ASSERT_EQ(ActiveBuffer(State()).count, 4);
    EXPECT_EQ(State().current, 1);
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < kAniColumns; ++c)
            EXPECT_EQ(ActiveScreen(State(), i + 1)[size_t(c)], ~frames[size_t(i)][size_t(c)]);
    // The choice is kept for the next import.
    EXPECT_TRUE(LoadGifImportOptions(QSettingsProfileStore(QString::fromUtf8(kAppTitle))).invert);
}

TEST_F(PictureMenuTest, AGifThatDoesNotFitIsOfferedAsTheScreensThatFit) {
    Open(WriteFile(QStringLiteral("long.ani"), AniBytes(RandomScreens(797, 2))));
    const std::vector<AniScreen> frames = SparseScreens(5, 8);
    const std::vector<uint8_t> gif = EncodeAnimatedGif(frames, {DotShape::Square, 1, 0xFF}, 50);
    const QString path =
        WriteFile(QStringLiteral("five.gif"),
                  QByteArray(reinterpret_cast<const char*>(gif.data()), qsizetype(gif.size())));
    QString counts;
    BoxSeen question;
    Run(EditorCommand::ImportGif, {ChooseInFileDialog(path), LookAndAccept([&](GifImportDialog& d) {
                                       counts =
                                           d.findChild<QLabel*>(QStringLiteral("counts"))->text();
                                   }),
                                   AnswerBox(question, QMessageBox::Yes)});
    EXPECT_TRUE(counts.contains(QString::fromUtf8("入るのは 3 スクリーン")))
        << counts.toStdString();
    EXPECT_EQ(question.text, QString::fromStdString(GifOverflowText(5, 3)));
    EXPECT_EQ(ActiveBuffer(State()).count, 800);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ActiveScreen(State(), 2 + i), frames[size_t(i)]) << i;
}

TEST_F(PictureMenuTest, GifSaveWritesEveryScreenWithTheChosenOptions) {
    const std::vector<AniScreen> screens = SparseScreens(7, 3);
    Open(WriteFile(QStringLiteral("seven.ani"), AniBytes(screens)));
    const QString path = Path(QStringLiteral("out.gif"));
    Run(EditorCommand::ExportGif, {ChooseOptions(2), ChooseInFileDialog(path)});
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
    Run(EditorCommand::ExportPng, {ChooseOptions(1, 1), ChooseInFileDialog(path)});
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(48, 32));
    for (int c = 0; c < kAniColumns; ++c)
        for (int r = 0; r < kAniRows; ++r) {
            const bool lit = screens[2][size_t(c)] & (kAniTopRow >> r);
            ASSERT_EQ(image.pixel(c, r), lit ? 0xFF0000FFu : 0xFF000000u) << c << "," << r;
        }
}

// What a file dialog opened on, then the path typed into it.
ModalAnswer::Act LookThenChoose(QString& folder, QString& name, const QString& path) {
    return [&folder, &name, path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        testing::ChooseInFileDialog(path)(w);
    };
}

TEST_F(PictureMenuTest, GifAndPngSaveOpenBesideTheAnimationNamedAfterIt) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("work")));
    const QString ani =
        WriteFile(QStringLiteral("work/animate1.ani"), AniBytes(RandomScreens(3, 5)));
    Open(ani);
    const QString elsewhere = Path(QStringLiteral("out"));
    struct Case {
        EditorCommand command;
        const char* name;
    };
    for (const Case& c : {Case{EditorCommand::ExportGif, "animate1.gif"},
                          Case{EditorCommand::ExportPng, "animate1.png"}}) {
        SCOPED_TRACE(c.name);
        QString folder, name;
        Run(c.command,
            {ChooseOptions(1), LookThenChoose(folder, name, elsewhere + QLatin1String(c.name))});
        EXPECT_EQ(folder, QFileInfo(ani).absolutePath());
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_TRUE(QFile::exists(elsewhere + QLatin1String(c.name)));
    }
}

TEST_F(PictureMenuTest, APngSheetOver16384PixelsIsRefusedWithTheLargestScaleThatFits) {
    Open(WriteFile(QStringLiteral("long.ani"), AniBytes(RandomScreens(800, 5))));
    BoxSeen seen;
    Run(EditorCommand::ExportPng, {ChooseOptions(32), AnswerBox(seen, QMessageBox::Ok)});
    EXPECT_EQ(seen.title, QString::fromUtf8("エラー発生！"));
    EXPECT_TRUE(seen.text.contains(QString::fromUtf8("入る最大の大きさは 6 画素")))
        << seen.text.toStdString();
    EXPECT_TRUE(QDir(dir_.path()).entryList({QStringLiteral("*.png")}).isEmpty());
}

}  // namespace
}  // namespace glint
