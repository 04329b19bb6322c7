// SPDX-License-Identifier: MIT
// "Bitmap取込" and "Bitmap保存" through the menu and the real file dialogs:
// bitmaps in the layouts other programs write import right way up with their
// ink lit, a wrong size and a file that is no bitmap are told apart, and the
// export keeps its exact 318-byte form.
#include <QAction>
#include <QFileDialog>

#include "bmp48.h"
#include "bmp_layouts.h"
#include "editor_fixture.h"
#include "file_dialog_answer.h"

namespace glint {
namespace {

using testing::ChooseInFileDialog;
using testing::kBmpLayoutData;
using testing::LayoutPicture;
using testing::ReadBmpFile;
using testing::TopDown;

// Drives the bitmap commands through their dialogs and checks the stored screen, the drawn grid,
// the message box and the written file. RunWithFile sets up the dialog answers before it triggers
// the command, because a modal dialog would hold the trigger call until something closes it. The
// table-driven tests first fill screen 1 with a pattern, which tells a loaded picture from an
// untouched screen, and Shown turns the grid back into column words for comparison.
class BitmapImportTest : public EditorFixture {
protected:
    // Runs a bitmap command with path picked in its file dialog and any
    // message box after it answered OK (what it said in seen).
    void RunWithFile(EditorCommand command, const QString& path, BoxSeen* seen = nullptr) {
        BoxSeen ignored;
        BoxSeen& box = seen ? *seen : ignored;
        // The acts follow the order in which the windows appear: file dialog first, then the
        // message box. When no box comes up, the record stays empty, which the import test relies
        // on.
        ModalAnswer answer(std::vector<ModalAnswer::Act>{ChooseInFileDialog(path),
                                                         AnswerBox(box, QMessageBox::Ok)});
        // The sampler is pinned to "not held" so that a Shift key really pressed during the run
        // cannot change the command.
        frame_->SetShiftSampler([] { return false; });
        frame_->Action(command)->trigger();
        QApplication::processEvents();
    }

    AniScreen Shown() {
        AniScreen screen{};
        const auto dots = GridDots();
        // Row 0 is the top bit of a column word: a dot in row 5 sets 0x04000000 and one in row 31
        // sets 0x00000001.
        for (int c = 0; c < kAniColumns; ++c)
            for (int r = 0; r < kAniRows; ++r)
                if (dots[c][r]) screen[size_t(c)] |= 0x80000000u >> r;
        return screen;
    }
};

TEST_F(BitmapImportTest, OtherLayoutsImportRightWayUpWithTheirInkLit) {
    Open();
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"318 bytes, white first in the colour table", ReadBmpFile(kBmpLayoutData / "v3_1bit.bmp")},
        {"top-down, 318 bytes", TopDown(ReadBmpFile(kBmpLayoutData / "v3_1bit.bmp"))},
        {"V4 header, 1 bit", ReadBmpFile(kBmpLayoutData / "v4_1bit.bmp")},
        {"V5 header, 4 bits", ReadBmpFile(kBmpLayoutData / "v5_4bit.bmp")},
        {"V5 header, 8 bits", ReadBmpFile(kBmpLayoutData / "v5_8bit.bmp")},
        {"V5 header, 24 bits", ReadBmpFile(kBmpLayoutData / "v5_24bit.bmp")},
        {"top-down, 24 bits", TopDown(ReadBmpFile(kBmpLayoutData / "v3_24bit.bmp"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty input stops the test here, before it could be mistaken for an import failure.
        ASSERT_FALSE(c.file.empty());
        const QString path = WriteFile(QStringLiteral("in.bmp"), QByteArray::fromStdString(c.file));
        ActiveScreen(State(), 1).fill(0x0F0F0F0Fu);
        BoxSeen seen;
        RunWithFile(EditorCommand::ImportBitmap, path, &seen);
        EXPECT_EQ(seen.text, QString());
        EXPECT_EQ(ActiveScreen(State(), 1), LayoutPicture());
        EXPECT_EQ(Shown(), LayoutPicture());
    }
}

TEST_F(BitmapImportTest, AWrongSizeAndAFileThatIsNoBitmapAreToldApart) {
    AniScreen pattern;
    pattern.fill(0x0F0F0F0Fu);
    Open(WriteFile(QStringLiteral("pattern.ani"), AniBytes({pattern})));
    const QString notes = WriteFile(QStringLiteral("notes.bmp"), "48 x 32, honestly");
    struct Case {
        const char* name;
        QString path;
        QString said;
    };
    const Case cases[] = {
        {"40 x 32", QString::fromStdString((kBmpLayoutData / "v5_40x32.bmp").string()),
         QString::fromUtf8("サイズが合いません。")},
        {"no bitmap", notes, notes + QString::fromUtf8(" はビットマップ ファイルではありません。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This writes straight into the screen and not through a command, so the document still
        // has to report itself unmodified after the refused import.
        ActiveScreen(State(), 1).fill(0x0F0F0F0Fu);
        const AniScreen before = ActiveScreen(State(), 1);
        BoxSeen seen;
        RunWithFile(EditorCommand::ImportBitmap, c.path, &seen);
        EXPECT_EQ(seen.text, c.said);
        EXPECT_EQ(seen.title, QString::fromUtf8("エラー発生！"));
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_EQ(ActiveScreen(State(), 1), before);
        EXPECT_FALSE(frame_->Doc().IsModified());
    }
}

TEST_F(BitmapImportTest, ExportWritesTheExact318ByteFileThatImportsBack) {
    Open();
    AniScreen screen{};
    // The product wraps at 32 bits: column 0 gets 0x9E3779B9 and column 1 gets 0x3C6EF372. The odd
    // multiplier gives the columns different words, so swapped or shifted columns show up.
    for (int c = 0; c < kAniColumns; ++c) screen[size_t(c)] = 0x9E3779B9u * uint32_t(c + 1);
    ActiveScreen(State(), 1) = screen;
    const QString path = Path(QStringLiteral("out.bmp"));
    RunWithFile(EditorCommand::ExportBitmap, path);
    EXPECT_EQ(ReadFile(path), QByteArray::fromStdString(EncodeBmp48(screen)));

    // Blanking the screen first means the final match can only come from the file.
    ActiveScreen(State(), 1) = AniScreen{};
    RunWithFile(EditorCommand::ImportBitmap, path);
    EXPECT_EQ(ActiveScreen(State(), 1), screen);
}

}  // namespace
}  // namespace glint
