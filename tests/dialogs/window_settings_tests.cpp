// SPDX-License-Identifier: MIT
// The settings dialog opened from the signboard window itself, on the real
// settings file: a left click opens it, a new port is served at once, the
// file is replaced once per OK, and a window that closes while the dialog is
// open stores nothing.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "board_fixture.h"
#include "modal_helper.h"
#include "settings_dialog.h"
#include "signboard_fixture.h"

namespace glint {
namespace {

using testing::Answer;
using testing::Is;
using testing::ModalAnswer;
using testing::SeenBox;

bool Reachable(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(5000);
}

// Names of the files that changed in a folder, as inotify reports them.
class FolderWatch {
public:
    explicit FolderWatch(const QString& dir) {
        fd_ = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(fd_, dir.toLocal8Bit().constData(), IN_MOVED_TO | IN_MODIFY);
    }
    ~FolderWatch() { ::close(fd_); }
    // Counts of files renamed into place and files written in place, by name.
    std::pair<int, int> Count(const std::string& name) {
        alignas(inotify_event) char buffer[8192];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len && name == e->name) {
                    if (e->mask & IN_MOVED_TO) ++renamed_;
                    if (e->mask & IN_MODIFY) ++written_;
                }
                p += sizeof(inotify_event) + e->len;
            }
        }
        return {renamed_, written_};
    }

private:
    int fd_ = -1;
    int renamed_ = 0, written_ = 0;
};

class WindowSettingsTest : public SignboardTest {
protected:
    QString FileName() const {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Kestrel", kApp).fileName();
    }
    QByteArray FileBytes() const {
        QFile f(FileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(WindowSettingsTest, ServerModeTakesANewPortAtOnceAndWritesTheFileOnce) {
    const int oldPort = FreePort();
    int newPort = FreePort();
    while (newPort == oldPort) newPort = FreePort();
    Seed({{"Start", 0}, {"Schedule", 2}, {"PortNumber", oldPort}});
    CSignboardDlg& window = Open();
    ASSERT_TRUE(Reachable(oldPort));

    FolderWatch watch(QFileInfo(FileName()).absolutePath());
    ModalAnswer settings(Is<SettingsDialog>, [&](QWidget* d) {
        auto* port = d->findChild<QLineEdit*>("1011");
        EXPECT_TRUE(port->isVisible());
        EXPECT_EQ(port->text(), QString::number(oldPort));
        port->setText(QString::number(newPort));
        d->findChild<QPushButton*>("1")->click();
    });
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(settings.Seen());

    EXPECT_TRUE(Reachable(newPort));
    EXPECT_FALSE(Reachable(oldPort));
    EXPECT_EQ(window.board().settings.PortNumber, newPort);
    QSettings stored(FileName(), QSettings::NativeFormat);
    EXPECT_EQ(stored.value("Data/PortNumber").toInt(), newPort);
    EXPECT_EQ(stored.value("Font32/lfHeight").toInt(), -32);
    // One new file renamed over the old one; the old one never written to.
    EXPECT_EQ(watch.Count(QFileInfo(FileName()).fileName().toStdString()), std::make_pair(1, 0));
}

TEST_F(WindowSettingsTest, ClosingWhileTheDialogIsOpenStoresNothing) {
    Seed({{"Start", 0}, {"Schedule", 2}, {"PortNumber", FreePort()}});
    CSignboardDlg& window = Open();
    const QByteArray before = FileBytes();
    SeenBox quit;
    ModalAnswer settings(Is<SettingsDialog>, [&](QWidget* d) {
        d->findChild<QLineEdit*>("1008")->setText("300");
        {
            ModalAnswer yes([](QWidget* w) { return Is<QMessageBox>(w); },
                            Answer(quit, QMessageBox::Yes));
            window.close();
            EXPECT_TRUE(yes.Seen());
        }
        d->findChild<QPushButton*>("1")->click();
    });
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(settings.Seen());
    EXPECT_EQ(quit.text, "終了しますか？");
    EXPECT_TRUE(window.IsFinished());
    EXPECT_EQ(window.board().settings.commentspeed, 50);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(WindowSettingsTest, NormalModeOpensTheSettingsWhenThePausedCycleStops) {
    // One short comment and nothing else, so no item's file is missing.
    testing::WorkingFolder folder;
    testing::WorkingFolder::Write("comment1.txt", "AB");
    Seed({{"Start", 0},
          {"Schedule", 0},
          {"CommentSelect", "1000000000"},
          {"Split", 0},
          {"SplitSelect", "0000000000"},
          {"Animate", 0},
          {"AnimateSelect", "0000000000"}});
    CSignboardDlg& window = Open();
    ASSERT_TRUE(window.SequencerRunning());
    bool pausedWhileOpen = false;
    ModalAnswer settings(Is<SettingsDialog>, [&](QWidget* d) {
        pausedWhileOpen = window.board().flags.Paused;
        EXPECT_FALSE(d->findChild<QWidget*>("1059")->isVisible());  // no schedule in normal mode
        d->findChild<QLineEdit*>("1008")->setText("120");
        d->findChild<QPushButton*>("1")->click();
    });
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 50));
    // The click only pauses; the sequencer's next step opens the dialog.
    QTRY_VERIFY_WITH_TIMEOUT(settings.Seen(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!window.SequencerRunning(), 10000);
    EXPECT_TRUE(pausedWhileOpen);
    EXPECT_EQ(window.board().settings.commentspeed, 120);
    EXPECT_EQ(QSettings(FileName(), QSettings::NativeFormat).value("Data/commentspeed").toInt(),
              120);
}

}  // namespace
}  // namespace glint
