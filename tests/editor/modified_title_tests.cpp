// SPDX-License-Identifier: MIT
// Every change to the screens marks the document modified, through the real
// controls, menu commands and dialogs: the title shows it and New asks before
// the work is dropped. A copy changes nothing and marks nothing.
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollBar>

#include "bmp48.h"
#include "editor_fixture.h"
#include "file_dialog_answer.h"
#include "macro_text.h"

namespace glint {
namespace {

using testing::ChooseInFileDialog;

using ModifiedTitleTest = EditorFixture;

std::vector<AniScreen> Work() {
    std::vector<AniScreen> screens(12, AniScreen{});
    for (int n = 0; n < 12; ++n)
        for (int c = 0; c < kAniColumns; ++c)
            screens[size_t(n)][size_t(c)] =
                0x00FF00F0u ^ (uint32_t(n + 1) * 0x01010101u) ^ uint32_t(c);
    return screens;
}

TEST_F(ModifiedTitleTest, EveryChangeToTheScreensMarksTheDocumentAndTheTitle) {
    AniScreen picture{};
    picture[5] = 0xF000000Fu;
    const QString bitmap =
        WriteFile(QStringLiteral("in.bmp"), QByteArray::fromStdString(EncodeBmp48(picture)));
    auto command = [this](EditorCommand id, bool shift) {
        frame_->SetShiftSampler([shift] { return shift; });
        frame_->Action(id)->trigger();
    };
    auto click = [this](int id) { View().Control<QAbstractButton>(id)->click(); };
    auto nextScreen = [this] {
        View().Control<QScrollBar>(1002)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    };
    auto type = [this](int id, const QString& text) {
        QTest::keyClicks(View().Control<QLineEdit>(id), text);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"cut", [&] { command(EditorCommand::EditCut, false); }},
        {"cut to the end", [&] { command(EditorCommand::EditCut, true); }},
        {"paste",
         [&] {
             nextScreen();
             command(EditorCommand::EditPaste, false);
         }},
        {"paste all",
         [&] {
             command(EditorCommand::EditCopy, true);
             nextScreen();
             command(EditorCommand::EditPaste, true);
         }},
        {"curtain open", [&] { click(1044); }},
        {"curtain close", [&] { click(1045); }},
        {"split open", [&] { click(1046); }},
        {"split close", [&] { click(1047); }},
        {"rotate upper", [&] { click(1048); }},
        {"rotate lower", [&] { click(1049); }},
        {"capture 16",
         [&] {
             type(1006, QStringLiteral("A"));
             click(1069);
         }},
        {"capture 32",
         [&] {
             type(1012, QStringLiteral("A"));
             click(1070);
         }},
        {"bitmap import",
         [&] {
             ModalAnswer answer(ChooseInFileDialog(bitmap));
             command(EditorCommand::ImportBitmap, false);
             EXPECT_TRUE(answer.Seen());
             EXPECT_EQ(ActiveScreen(State(), 1), picture);
         }},
        {"replayed paste",
         [&] {
             SetMacroText(View().Macro(), "[2],17,");
             View().SyncControls();
             click(1034);
         }},
        {"RESET",
         [&] {
             BoxSeen question;
             ModalAnswer answer(AnswerBox(question, QMessageBox::Yes));
             click(1054);
             EXPECT_TRUE(answer.Seen());
         }},
    };
    const QString name = QStringLiteral("work.ani");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(WriteFile(name, AniBytes(Work())));
        EXPECT_EQ(ShownTitle(), QString::fromUtf8("work.ani (select1) - Frame Loom 32"));
        command(EditorCommand::EditCopy, false);  // copy: a clipboard, the screens as they were
        ASSERT_FALSE(frame_->Doc().IsModified());

        c.change();
        EXPECT_EQ(ShownTitle(), QString::fromUtf8("work.ani* (select1) - Frame Loom 32"));
        EXPECT_TRUE(frame_->Doc().IsModified());
        if (!frame_->Doc().IsModified()) continue;  // New would drop the work without a word
        BoxSeen prompt;
        {
            ModalAnswer answer(AnswerBox(prompt, QMessageBox::Cancel));
            command(EditorCommand::FileNew, false);  // New
        }
        EXPECT_EQ(prompt.text, QString::fromUtf8("work.ani への変更を保存しますか？"));

        command(EditorCommand::FileSave, false);  // Save: the mark goes
        EXPECT_FALSE(frame_->Doc().IsModified());
        EXPECT_EQ(ShownTitle(), QString::fromUtf8("work.ani (select1) - Frame Loom 32"));
    }
}

}  // namespace
}  // namespace glint
