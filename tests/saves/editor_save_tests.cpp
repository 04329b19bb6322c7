// SPDX-License-Identifier: MIT
// The editor's saves while their target cannot be written, driven through the
// window: Save of the animation, "Bitmap保存", the macro's save button, and
// the recent-file list that opening a file stores in the settings. The old
// file stays whole and the user is told.
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <functional>
#include <map>
#include <string>

#include "atomic_file.h"
#include "editor_fixture.h"
#include "file_dialog_answer.h"
#include "save_faults.h"

namespace glint {
namespace {

using namespace glint::testing;
using EditorSaveFault = EditorFixture;

// Answers the modal windows a save opens: the file dialog gets the target,
// the question whether to replace it Yes, the prompt to save the changes
// before opening another file No, and the warning is kept.
std::function<void(QWidget*)> SaveAnswer(const QString& target, BoxSeen& warning) {
    return [target, &warning](QWidget* w) {
        if (qobject_cast<QFileDialog*>(w)) {
            ChooseInFileDialog(target)(w);
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            w->close();
        } else if (box->button(QMessageBox::Cancel)) {
            box->button(QMessageBox::No)->click();
        } else if (box->button(QMessageBox::Yes)) {
            box->button(QMessageBox::Yes)->click();
        } else {
            warning = {box->text(), box->windowTitle(), box->icon(), box->standardButtons()};
            box->button(QMessageBox::Ok)->click();
        }
    };
}

TEST_F(EditorSaveFault, FailedSaveKeepsTheOldFileAndSaysSo) {
    const QByteArray oldAnimation(2 * kAniColumns * 4, '\x11');
    const QString animation = WriteFile(QStringLiteral("keep.ani"), oldAnimation);
    Open(animation);  // also stores the recent-file list: the old settings file
    const QString conf = config_.filePath(QStringLiteral("Kestrel/Frame Loom.conf"));
    ASSERT_TRUE(QFile::exists(conf));
    const QString other = WriteFile(QStringLiteral("other.ani"), oldAnimation);
    auto* macroButton = View().Control<QAbstractButton>(1039);

    // A macro to save: one recorded step.
    frame_->SetShiftSampler([] { return false; });
    View().Control<QAbstractButton>(1033)->click();  // record on
    View().Control<QAbstractButton>(1017)->click();  // shift right
    View().Control<QAbstractButton>(1033)->click();  // record off
    ASSERT_FALSE(View().Macro().text.empty());

    const std::map<int, QString> fileReason = {
        {EFBIG, QString::fromUtf8(" に書き込めませんでした。")},
        {EACCES, QString::fromUtf8(" にアクセスできません。")},
    };
    const std::map<int, QString> documentReason = {
        {EFBIG, QString::fromUtf8("ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。")},
        {EACCES,
         QString::fromUtf8("書き込みが許可されていないため、ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。")},
    };
    const std::map<int, QString> settingsReason = {
        {EFBIG, QString::fromUtf8("設定を保存できませんでした。")},
        {EACCES, QString::fromUtf8("書き込みが許可されていないため、設定を保存できませんでした。")},
    };
    struct Case {
        const char* name;
        QString target;
        QByteArray old;
        std::function<void()> save;
        std::function<QString(int error)> said;
        QString caption;
    };
    const QString bitmap = Path(QStringLiteral("screen.bmp"));
    const QString macro = Path(QStringLiteral("steps.mcr"));
    const Case cases[] = {
        {"animation", animation, oldAnimation, [&] { frame_->Action(57603)->trigger(); },
         [&](int error) { return documentReason.at(error) + u'\n' + animation; },
         QStringLiteral("Frame Loom")},
        {"bitmap", bitmap, "old bitmap", [&] { frame_->Action(32792)->trigger(); },
         [&](int error) { return bitmap + fileReason.at(error); },
         QString::fromUtf8("エラー発生！")},
        {"macro", macro, "1,", [&] { macroButton->click(); },
         [&](int error) { return macro + fileReason.at(error); },
         QString::fromUtf8("エラー発生！")},
        {"recent-file list", conf, ReadFile(conf), [&] { ASSERT_TRUE(frame_->OpenFile(other)); },
         [&](int error) { return settingsReason.at(error) + u'\n' + conf; },
         QString::fromUtf8("エラー発生！")},
    };
    for (const Case& c : cases) {
        const std::string target = c.target.toStdString();
        const std::string folder = target.substr(0, target.rfind('/'));
        for (const Fault& fault : Faults(c.old.size() / 2)) {
            SCOPED_TRACE(std::string(c.name) + ", " + fault.name);
            if (fault.needsUserWithoutRoot && RootIgnoresModes()) continue;
            ASSERT_TRUE(WriteFileAtomically(target, c.old.toStdString()));
            const auto names = Names(folder);
            Drag({9, 9}, {12, 12}, Qt::LeftButton);  // something to save
            BoxSeen warning;
            {
                auto applied = fault.apply(folder);
                ModalAnswer answers(std::vector{SaveAnswer(c.target, warning),
                                                SaveAnswer(c.target, warning),
                                                SaveAnswer(c.target, warning)});
                c.save();
            }
            EXPECT_EQ(warning.text, c.said(fault.error));
            EXPECT_EQ(warning.title, c.caption);
            EXPECT_EQ(warning.icon, QMessageBox::Warning);
            EXPECT_EQ(ReadFile(c.target), c.old);
            EXPECT_EQ(Names(folder), names);

            // Once the fault is gone the same save goes through, without a word.
            BoxSeen none;
            {
                ModalAnswer answers(std::vector{SaveAnswer(c.target, none),
                                                SaveAnswer(c.target, none),
                                                SaveAnswer(c.target, none)});
                c.save();
            }
            EXPECT_EQ(none.text, QString());
            EXPECT_NE(ReadFile(c.target), c.old);
        }
    }
}

using EditorSaveThroughLink = EditorFixture;

TEST_F(EditorSaveThroughLink, AnimationOpenedThroughALinkIsSavedIntoItsTarget) {
    const QByteArray oldAnimation(2 * kAniColumns * 4, '\x11');
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("keep"))));
    const QString real = WriteFile(QStringLiteral("keep/real.ani"), oldAnimation);
    const QString link = Path(QStringLiteral("link.ani"));
    ASSERT_EQ(::symlink("keep/real.ani", QFile::encodeName(link).constData()), 0);
    Open(link);
    Drag({9, 9}, {12, 12}, Qt::LeftButton);
    BoxSeen none;
    {
        ModalAnswer answers(std::vector{SaveAnswer(link, none), SaveAnswer(link, none)});
        frame_->Action(57603)->trigger();
    }
    EXPECT_EQ(none.text, QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const QByteArray saved = ReadFile(real);
    EXPECT_EQ(saved.size(), oldAnimation.size());
    EXPECT_NE(saved, oldAnimation);
    EXPECT_EQ(Names(Path(QStringLiteral("keep")).toStdString()), std::set<std::string>{"real.ani"});
}

}  // namespace
}  // namespace glint
