// SPDX-License-Identifier: MIT
// The signboard window in-process with its settings seeded through the real
// settings file, and helpers that answer its modal boxes from inside their
// event loops; shared by the widget tests of this folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "clock.h"
#include "command_sources.h"
#include "free_port.h"
#include "freetype_glyph_source.h"
#include "modal_answer.h"
#include "qsettings_profile_store.h"
#include "signboard_dlg.h"
#include "wait_for.h"

namespace glint {

using glint::testing::WaitFor;

inline constexpr int kWaitMs = 5000;
inline const QRect kGeometry(0, 0, 1100, 820);
inline const QString kApp = QStringLiteral("Glint_board");

using testing::ModalAnswer;

struct QuitBoxSeen {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Flags as they stood while the question showed.
    bool closing = false, closeRequested = false, scheduleActive = true, serverRunning = true;
    int cursorCount = 0;
    // At the first turn of the event loop after the answer, before any step
    // of a machine the answer started.
    bool sequencerAfterAnswer = false;
    bool afterAnswerSeen = false;
};

using testing::FreePort;

class SignboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }

    void TearDown() override {
        sources_.reset();
        window_.reset();
        store_.reset();
    }

    // Writes Data values into the settings file, as a previous run would have.
    void Seed(std::vector<std::pair<QString, QVariant>> values) {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Kestrel", kApp);
        for (auto& [name, value] : values) s.setValue("Data/" + name, value);
        s.sync();
    }
    void SeedServerMode() { Seed({{"Start", 0}, {"Schedule", 2}, {"PortNumber", FreePort()}}); }

    QVariant Stored(const QString& name) const {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Kestrel", kApp);
        return s.value("Data/" + name);
    }
    QStringList StoredKeys() const {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Kestrel", kApp);
        return s.allKeys();
    }

    // The window with its remote channels attached, as the program builds it
    // (the TCP listener in server mode; no web remote or MQTT).
    CSignboardDlg& Open() {
        sources_.reset();
        store_ = std::make_unique<QSettingsProfileStore>(kApp);
        window_ = std::make_unique<CSignboardDlg>(
            *store_, clock_, CSignboardDlg::Options{.geometry = kGeometry, .glyphs = &glyphs_});
        sources_ = std::make_unique<CommandSources>(*window_, nullptr);
        window_->Start();
        return *window_;
    }

    // Right click (or a window-system close), then the given answer.
    QuitBoxSeen Quit(QMessageBox::StandardButton answer, bool fromWindowSystem = false) {
        QuitBoxSeen seen;
        CSignboardDlg& w = *window_;
        ModalAnswer modal([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            seen.text = box->text();
            seen.title = box->windowTitle();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
            const RunFlags& f = w.board().flags;
            seen.closing = f.Closing;
            seen.closeRequested = f.CloseRequested;
            seen.scheduleActive = f.ScheduleActive;
            seen.serverRunning = f.serverScroll == ServerScroll::Running;
            seen.cursorCount = w.host().CursorCount();
            box->button(answer)->click();
            QTimer::singleShot(0, [&] {
                seen.sequencerAfterAnswer = w.SequencerRunning();
                seen.afterAnswerSeen = true;
            });
        });
        if (fromWindowSystem) {
            w.close();
        } else {
            QTest::mouseClick(&w, Qt::RightButton, {}, QPoint(500, 400));
        }
        EXPECT_TRUE(WaitFor(
            [&] {
                return modal.Seen() && seen.afterAnswerSeen &&
                       QApplication::activeModalWidget() == nullptr;
            },
            kWaitMs));
        QCoreApplication::processEvents();
        return seen;
    }

    // A left click that opens the settings dialog (at once, or at the
    // sequencer's next step); the dialog is cancelled.
    void LeftClickCancellingTheSettings(QPoint at = QPoint(300, 300)) {
        ModalAnswer cancel([](QWidget* widget) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            dialog->reject();
        });
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(
            WaitFor([&] { return cancel.Seen() && QApplication::activeModalWidget() == nullptr; },
                    kWaitMs));
    }

    QTemporaryDir dir_;
    SettableClock clock_;
    FreeTypeGlyphSourceFactory glyphs_;
    std::unique_ptr<QSettingsProfileStore> store_;
    std::unique_ptr<CSignboardDlg> window_;
    std::unique_ptr<CommandSources> sources_;  // goes before the window
};

// Normal mode in a working folder holding one comment, the only item of the cycle.
class NormalModeTest : public SignboardTest {
protected:
    void SetUp() override {
        SignboardTest::SetUp();
        ASSERT_TRUE(work_.isValid());
        previous_ = QDir::currentPath();
        QFile comment(work_.filePath("comment1.txt"));
        ASSERT_TRUE(comment.open(QIODevice::WriteOnly));
        comment.write("GLINT GLINT GLINT");
        comment.close();
        QDir::setCurrent(work_.path());
        Seed({{"Start", 0},
              {"Schedule", 0},
              {"Clock", 0},
              {"Split", 0},
              {"Animate", 0},
              {"Jikoku", 0},
              {"CommentSelect", "1000000000"},
              {"commentspeed", 10}});
    }
    void TearDown() override {
        SignboardTest::TearDown();
        QDir::setCurrent(previous_);
    }

    QTemporaryDir work_;
    QString previous_;
};

}  // namespace glint
