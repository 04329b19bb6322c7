// SPDX-License-Identifier: MIT
// The main frame and the document: start-up, open, save, new, the save
// prompt, recent files, dropped files, size.
#include <unistd.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>

#include "editor_fixture.h"
#include "unwritable_folder.h"

namespace glint {
namespace {

using MainFrameTest = EditorFixture;

TEST_F(MainFrameTest, WindowOpensAt1024By740AtTheTopLeftAndMayBeResized) {
    Open();
    EXPECT_EQ(frame_->size(), QSize(1024, 740));
    EXPECT_LT(frame_->minimumSize().width(), 1024);
    EXPECT_GT(frame_->maximumSize().width(), 1024);
    EXPECT_EQ(frame_->pos(), QPoint(0, 0));
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("無題 (select1) - Frame Loom 32"));
    EXPECT_EQ(frame_->statusBar()->currentMessage(), QString::fromUtf8("ﾚﾃﾞｨ"));
}

TEST_F(MainFrameTest, StartsWithTheFileIntoSelect1OnScreen1) {
    std::vector<AniScreen> screens(3, AniScreen{});
    screens[0][0] = 0x80000000u;   // top-left
    screens[0][47] = 0x00000001u;  // bottom-right
    screens[0][10] = 0xA0000005u;  // rows 0, 2, 29, 31 of column 10
    screens[1].fill(0xFFFFFFFFu);
    const QString path = WriteFile(QStringLiteral("animate3.ani"), AniBytes(screens));
    Open(path);

    EXPECT_EQ(State().active, 0);
    EXPECT_EQ(State().current, 1);
    EXPECT_EQ(State().buffers[0].count, 3);
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("animate3.ani (select1) - Frame Loom 32"));
    const auto dots = GridDots();
    for (int c = 0; c < kAniColumns; ++c)
        for (int r = 0; r < kAniRows; ++r)
            EXPECT_EQ(dots[c][r], (screens[0][c] & (0x80000000u >> r)) != 0) << c << "," << r;
    EXPECT_EQ(View().Control<QLineEdit>(1005)->text(), QStringLiteral("3"));
    EXPECT_EQ(View().Control<QLineEdit>(1003)->text(), QStringLiteral("1"));
}

// Started for an animation number that has no file yet: a new document that
// Save writes under that name.
TEST_F(MainFrameTest, MissingFileOnTheCommandLineBecomesANewDocumentOfThatName) {
    const QString path = Path(QStringLiteral("animate7.ani"));
    Open(path);
    EXPECT_EQ(State().buffers[0].count, 10);
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("animate7.ani (select1) - Frame Loom 32"));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(frame_->OnFileSave());
    EXPECT_EQ(ReadFile(path), QByteArray(1920, '\0'));
}

TEST_F(MainFrameTest, UnreadableFileOnTheCommandLineEndsTheProgram) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.ani")));
    CMainFrame frame;
    BoxSeen seen;
    ModalAnswer answer(AnswerBox(seen, QMessageBox::Ok));
    EXPECT_FALSE(frame.Start(Path(QStringLiteral("folder.ani"))));
    EXPECT_TRUE(answer.Seen());
    EXPECT_EQ(seen.text, QString::fromUtf8("ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

TEST_F(MainFrameTest, SaveRightAfterPaintingWritesTheNewDots) {
    const QString path = WriteFile(QStringLiteral("a.ani"), QByteArray(192, '\0'));
    Open(path);
    Drag({1, 0}, {4, 0}, Qt::LeftButton);  // never leaves the grid: no mirror yet
    EXPECT_TRUE(frame_->Doc().IsModified());
    frame_->Action(57603)->trigger();
    const QByteArray bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 192);
    for (int c = 0; c < kAniColumns; ++c) {
        const uint8_t top = static_cast<uint8_t>(bytes[c * 4 + 3]);
        EXPECT_EQ(top, (c >= 1 && c <= 4) ? 0x80 : 0x00) << c;
    }
    EXPECT_FALSE(frame_->Doc().IsModified());
    EXPECT_EQ(frame_->RecentFiles().value(0), QFileInfo(path).absoluteFilePath());
}

TEST_F(MainFrameTest, NewReplacesOnlyTheActiveBuffer) {
    std::vector<AniScreen> screens(12, AniScreen{});
    screens[0][5] = 0x12345678u;
    Open(WriteFile(QStringLiteral("b.ani"), AniBytes(screens)));
    View().Control<QAbstractButton>(1090)->click();  // select2
    ASSERT_EQ(State().active, 1);
    Drag({3, 3}, {3, 9}, Qt::LeftButton);

    BoxSeen seen;
    ModalAnswer answer(AnswerBox(seen, QMessageBox::No));
    frame_->Action(57600)->trigger();
    EXPECT_TRUE(answer.Seen());
    EXPECT_EQ(seen.text, QString::fromUtf8("b.ani への変更を保存しますか？"));
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    EXPECT_EQ(ActiveScreen(State(), 1), AniScreen{});
    EXPECT_EQ(State().buffers[1].count, 10);
    EXPECT_EQ(State().buffers[0].count, 12);
    EXPECT_EQ(BufferScreen(State(), 0, 1)[5], 0x12345678u);
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("無題 (select2) - Frame Loom 32"));
    EXPECT_FALSE(frame_->Doc().IsModified());
}

TEST_F(MainFrameTest, CancelledSavePromptKeepsEverything) {
    Open();
    Drag({3, 3}, {3, 3}, Qt::LeftButton);
    BoxSeen seen;
    ModalAnswer answer(AnswerBox(seen, QMessageBox::Cancel));
    frame_->Action(57600)->trigger();
    EXPECT_EQ(seen.text, QString::fromUtf8("無題 への変更を保存しますか？"));
    EXPECT_TRUE(DotLit(ActiveScreen(State(), 1), {3, 3}));
    EXPECT_TRUE(frame_->Doc().IsModified());
}

// A refused file never becomes the document's file: the document open before
// stays, with its name, screens and changes, and Save writes to it, never over
// the refused file.
TEST_F(MainFrameTest, NotAnAnimationIsToldAndTheDocumentStaysBoundToItsOwnFile) {
    const QString good =
        WriteFile(QStringLiteral("good.ani"), AniBytes(std::vector<AniScreen>(12, AniScreen{})));
    Open(good);
    Drag({0, 0}, {6, 0}, Qt::LeftButton);
    View().Control<QScrollBar>(1002)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(State().current, 2);
    const AniScreen before = ActiveScreen(State(), 1);

    const QByteArray badBytes(193, '\x55');
    const QString bad = WriteFile(QStringLiteral("bad.ani"), badBytes);
    // The save prompt comes first, then the message about the file.
    BoxSeen prompt, seen;
    ModalAnswer answers({AnswerBox(prompt, QMessageBox::No), AnswerBox(seen, QMessageBox::Ok)});
    EXPECT_FALSE(frame_->OpenFile(bad));
    EXPECT_TRUE(answers.Seen());
    EXPECT_EQ(seen.text, QString::fromUtf8("aniファイルではありません。"));
    EXPECT_EQ(seen.title, QString::fromUtf8("エラー発生！"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);

    EXPECT_EQ(ActiveScreen(State(), 1), before);
    EXPECT_EQ(State().buffers[0].count, 12);
    EXPECT_EQ(State().current, 2);
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("good.ani* (select1) - Frame Loom 32"));
    EXPECT_TRUE(frame_->Doc().IsModified());
    EXPECT_FALSE(frame_->RecentFiles().contains(QFileInfo(bad).absoluteFilePath()));

    frame_->Action(57603)->trigger();  // Ctrl+S
    EXPECT_EQ(ReadFile(bad), badBytes);
    const QByteArray saved = ReadFile(good);
    ASSERT_EQ(saved.size(), 12 * 192);
    EXPECT_EQ(static_cast<uint8_t>(saved[3]), 0x80);  // the dot drawn at (0, 0)
}

// Started with a refused file, the editor goes on with an untitled document:
// Save asks for a name instead of writing over the file.
TEST_F(MainFrameTest, NotAnAnimationOnTheCommandLineGivesAnUntitledDocument) {
    const QByteArray badBytes(191, '\x55');
    const QString bad = WriteFile(QStringLiteral("animate2.ani"), badBytes);
    frame_ = std::make_unique<CMainFrame>();
    BoxSeen seen;
    {
        ModalAnswer answer(AnswerBox(seen, QMessageBox::Ok));
        ASSERT_TRUE(frame_->Start(bad));
    }
    EXPECT_EQ(seen.text, QString::fromUtf8("aniファイルではありません。"));
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("無題 (select1) - Frame Loom 32"));
    EXPECT_EQ(State().buffers[0].count, 10);

    Drag({3, 3}, {3, 9}, Qt::LeftButton);
    bool askedForAName = false;
    {
        ModalAnswer answer([&](QWidget* w) {
            askedForAName = qobject_cast<QFileDialog*>(w) != nullptr;
            static_cast<QDialog*>(w)->reject();
        });
        EXPECT_FALSE(frame_->OnFileSave());
    }
    EXPECT_TRUE(askedForAName);
    EXPECT_EQ(ReadFile(bad), badBytes);
}

TEST_F(MainFrameTest, FailedSaveIsReportedAndLeavesTheOldFile) {
    const QByteArray old(384, '\x11');
    const QString path = WriteFile(QStringLiteral("keep.ani"), old);
    Open(path);
    Drag({9, 9}, {12, 12}, Qt::LeftButton);
    BoxSeen seen;
    {
        UnwritableFolder guard(std::filesystem::path(dir_.path().toStdString()));
        ModalAnswer answer(AnswerBox(seen, QMessageBox::Ok));
        EXPECT_FALSE(frame_->OnFileSave());
    }
    // Root writes through modes: there the folder fails as a full file-size limit.
    const QString cause =
        ::geteuid() == 0 ? QString() : QString::fromUtf8("書き込みが許可されていないため、");
    EXPECT_EQ(seen.text, cause + QString::fromUtf8("ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。\n") +
                             QDir::toNativeSeparators(path));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_TRUE(frame_->Doc().IsModified());
}

// The message names the file and why it could not be written.
TEST_F(MainFrameTest, FailedSaveNamesTheFileAndTheCause) {
    struct Case {
        const char* name;
        std::function<void(const QString& folder, const QString& file)> fault;
        const char* cause;
    };
    const Case cases[] = {
        {"the folder is gone",
         [](const QString& folder, const QString&) { QDir(folder).removeRecursively(); },
         "保存先のフォルダがないため、"},
        {"a folder took the file's name",
         [](const QString&, const QString& file) {
             QFile::remove(file);
             QDir().mkdir(file);
         },
         "同じ名前のフォルダがあるため、"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = Path(QStringLiteral("stick"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = WriteFile(QStringLiteral("stick/a.ani"), QByteArray(192, '\0'));
        Open(path);
        Drag({9, 9}, {12, 12}, Qt::LeftButton);
        c.fault(folder, path);
        BoxSeen seen;
        {
            ModalAnswer answer(AnswerBox(seen, QMessageBox::Ok));
            frame_->Action(57603)->trigger();
        }
        EXPECT_EQ(seen.text, QString::fromUtf8(c.cause) +
                                 QString::fromUtf8("ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。\n") +
                                 QDir::toNativeSeparators(path));
        EXPECT_EQ(seen.title, QStringLiteral("Frame Loom"));
        EXPECT_EQ(ShownTitle(), QString::fromUtf8("a.ani* (select1) - Frame Loom 32"));
        QDir(folder).removeRecursively();
    }
}

TEST_F(MainFrameTest, RecentFilesKeepTheLastFiveInTheSettings) {
    Open();
    EXPECT_FALSE(frame_->Action(57616)->isEnabled());
    EXPECT_EQ(frame_->Action(57616)->text(), QString::fromUtf8("最新のﾌｧｲﾙ"));
    QStringList opened;
    for (int i = 1; i <= 6; ++i) {
        const QString p = WriteFile(QStringLiteral("f%1.ani").arg(i), QByteArray(192, '\0'));
        ASSERT_TRUE(frame_->OpenFile(p));
        opened.prepend(QFileInfo(p).absoluteFilePath());
    }
    EXPECT_EQ(frame_->RecentFiles(), opened.mid(0, 5));
    EXPECT_TRUE(frame_->Action(57620)->isVisible());
    EXPECT_TRUE(frame_->Action(57616)->text().endsWith(QStringLiteral("f6.ani")));

    QSettings settings(QStringLiteral("Kestrel"), QStringLiteral("Frame Loom"));
    EXPECT_TRUE(settings.fileName().endsWith(QStringLiteral("Kestrel/Frame Loom.conf")));
    EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(), opened[0]);

    // A recent file that is gone is reported and leaves the list.
    QFile::remove(opened[1]);
    BoxSeen seen;
    ModalAnswer answer(AnswerBox(seen, QMessageBox::Ok));
    frame_->Action(57617)->trigger();
    EXPECT_EQ(seen.text, QString::fromUtf8("ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。"));
    EXPECT_FALSE(frame_->RecentFiles().contains(opened[1]));
}

TEST_F(MainFrameTest, DroppedFileOpens) {
    std::vector<AniScreen> screens(2, AniScreen{});
    screens[0][0] = 0xFFFFFFFFu;
    const QString path = WriteFile(QStringLiteral("dropped.ani"), AniBytes(screens));
    Open();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame_.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame_.get(), &drop);
    EXPECT_EQ(State().buffers[0].count, 2);
    EXPECT_EQ(ActiveScreen(State(), 1)[0], 0xFFFFFFFFu);
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("dropped.ani (select1) - Frame Loom 32"));
}

TEST_F(MainFrameTest, AboutBox) {
    Open();
    QString title, text;
    ModalAnswer answer([&](QWidget* w) {
        title = w->windowTitle();
        for (QLabel* label : w->findChildren<QLabel*>())
            if (!label->text().isEmpty()) text = label->text();
        static_cast<QDialog*>(w)->accept();
    });
    frame_->Action(57664)->trigger();
    EXPECT_TRUE(answer.Seen());
    EXPECT_EQ(title, QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報(Frame Loom)"));
    EXPECT_EQ(text, QStringLiteral("Frame Loom 32 Version 1.1"));
}

}  // namespace
}  // namespace glint
