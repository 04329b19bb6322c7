// SPDX-License-Identifier: MIT
// The signboard's settings dialog ended with OK while its settings file cannot
// be written: the new settings are in use, the old file is whole, and the
// user is told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "board_fixture.h"
#include "open_settings.h"
#include "qsettings_profile_store.h"
#include "save_faults.h"
#include "settings_dialog.h"

namespace glint {
namespace {

using namespace glint::testing;

// Types the comment speed and presses OK once the settings dialog shows.
void OkWithCommentSpeed(const QString& speed) {
    // On the heap, because it has to outlive this function: the dialog opens only after the
    // return, and the timer then fires from the dialog's event loop.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, speed] {
        auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        // Deferred, since the timer is still running this lambda and owns its captures.
        poll->deleteLater();
        dialog->findChild<QLineEdit*>("1008")->setText(speed);
        dialog->findChild<QPushButton*>("1")->click();
    });
    poll->start();
}

// The board holds on to the host, clock and store, so they are declared before it and destroyed
// after it.
struct SettingsRun {
    WorkingFolder folder;
    RecordingHost host;
    SettableClock clock;
    QSettingsProfileStore store{QStringLiteral("Glint_board")};
    Board board{host, clock, store};

    void Ok(const QString& speed) {
        // Armed first, because the next call does not return until the dialog is closed.
        OkWithCommentSpeed(speed);
        OpenSettingsDialog(nullptr, board, {});
    }
};

TEST(BoardSettingsSave, FailedSaveKeepsTheOldFileAndSaysSo) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // Must come before the first SettingsRun, whose store is created with it; it also keeps the
    // test away from the user's real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    std::string conf, old;
    {
        SettingsRun first;
        first.Ok("120");
        EXPECT_TRUE(first.host.warnings.empty());
        conf = first.store.FileName().toStdString();
        old = ReadAll(conf);
        ASSERT_NE(old.find("commentspeed=120"), std::string::npos) << old;
    }
    const std::string folder = conf.substr(0, conf.rfind('/'));
    const std::map<int, std::string> said = {
        {EFBIG, "設定を保存できませんでした。"},
        {EACCES, "書き込みが許可されていないため、設定を保存できませんでした。"},
    };
    // Half the old file's size makes the disk-full fault strike in the middle of the write.
    for (const Fault& fault : Faults(old.size() / 2)) {
        SCOPED_TRACE(fault.name);
        if (fault.needsUserWithoutRoot && RootIgnoresModes()) continue;
        SettingsRun run;
        {
            // The fault lasts as long as this object, so it is lifted before the files are read
            // back.
            auto applied = fault.apply(folder);
            run.Ok("300");
        }
        ASSERT_EQ(run.host.warnings.size(), 1u);
        EXPECT_EQ(run.host.warnings[0].caption, "エラー発生！");
        EXPECT_EQ(run.host.warnings[0].text, said.at(fault.error) + "\n" + conf);
        EXPECT_EQ(run.board.settings.commentspeed, 300);
        // Still the file with speed 120, so each fault starts from the same state.
        EXPECT_EQ(ReadAll(conf), old);
        // A temporary file left behind by the failed save would show up here.
        EXPECT_EQ(Names(folder), std::set<std::string>{"Glint_board.conf"});
    }
}

}  // namespace
}  // namespace glint
