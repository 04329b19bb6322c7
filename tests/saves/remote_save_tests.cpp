// SPDX-License-Identifier: MIT
// The remote's saves while their target cannot be written, driven through the
// sheet: the direct page's "セーブ" and the settings stored at every keystroke
// of the address edit. The old file stays whole and the user is told.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <string>

#include "atomic_file.h"
#include "page_direct.h"
#include "qsettings_profile_store.h"
#include "remote_test_support.h"
#include "save_faults.h"

namespace glint {
namespace {

using namespace glint::testing;
using glint::test::FakeHost;
using glint::test::TestBoard;
using glint::test::U;
using glint::test::WaitFor;

class RemoteSaveFault : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
        store_ = std::make_unique<QSettingsProfileStore>(QStringLiteral("Glint_remote"));
        store_->WriteString("Data", "IpAddress", "127.0.0.1");
        store_->WriteInt("Data", "PortNumber", board_.Port());
        sheet_ = std::make_unique<CPS_display>(*store_, host_);
        sheet_->show();
    }
    void TearDown() override { sheet_.reset(); }

    QWidget* Page() const { return sheet_->Tabs()->currentWidget(); }
    template <typename T>
    T* Control(int id) const {
        return Page()->findChild<T*>(QString::number(id));
    }
    void Click(int id) { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton); }

    // Two lines sent and answered, so the list has something to save.
    void SendTwoLines() {
        sheet_->Tabs()->setCurrentIndex(1);
        Click(1000);
        ASSERT_TRUE(WaitFor([&] { return Control<QAbstractButton>(1008)->isEnabled(); }));
        for (const char* line : {"first line", "second line"}) {
            QTest::keyClicks(Control<QPlainTextEdit>(1003), line);
            QTest::keyClick(Control<QPlainTextEdit>(1003), Qt::Key_Return);
            ASSERT_TRUE(WaitFor([&] { return !Control<QAbstractButton>(1009)->isEnabled(); }));
            board_.Reply("ok");
            ASSERT_TRUE(WaitFor([&] { return Control<QAbstractButton>(1009)->isEnabled(); }));
        }
        // The address edit takes keystrokes only while disconnected.
        Click(1008);
    }

    QTemporaryDir config_, files_;
    TestBoard board_;
    FakeHost host_;
    std::unique_ptr<QSettingsProfileStore> store_;
    std::unique_ptr<CPS_display> sheet_;
};

TEST_F(RemoteSaveFault, FailedSaveKeepsTheOldFileAndSaysSo) {
    SendTwoLines();
    const std::string conf = store_->FileName().toStdString();
    struct Case {
        const char* name;
        std::string target, old;
        std::function<void()> save;
        QString said;
        size_t toldForTwoSaves;  // keystrokes store every time but tell once
    };
    const Case cases[] = {
        {"direct page's list", files_.filePath("lines.txt").toStdString(), "old lines\r\n",
         [&] { Click(1009); }, U("lines.txtのファイルに書き込めませんでした。"), 2},
        {"address keystroke", conf, ReadAll(conf),
         [&] { QTest::keyClicks(Control<QLineEdit>(1004), "1"); },
         U("設定を保存できませんでした。\n") + QString::fromStdString(conf), 1},
    };
    host_.savePath = QString::fromStdString(cases[0].target);
    for (const Case& c : cases) {
        const std::string folder = c.target.substr(0, c.target.rfind('/'));
        const std::string& old = c.old;
        for (const Fault& fault : Faults(old.size() / 2)) {
            SCOPED_TRACE(std::string(c.name) + ", " + fault.name);
            if (fault.needsUserWithoutRoot && RootIgnoresModes()) continue;
            ASSERT_TRUE(WriteFileAtomically(c.target, old));
            const auto names = Names(folder);
            host_.messages.clear();
            {
                auto applied = fault.apply(folder);
                c.save();
                c.save();
            }
            ASSERT_EQ(host_.messages.size(), c.toldForTwoSaves);
            EXPECT_EQ(host_.messages[0].caption, U("エラー発生！"));
            EXPECT_EQ(host_.messages[0].text, c.said);
            EXPECT_EQ(ReadAll(c.target), old);
            EXPECT_EQ(Names(folder), names);

            // Once the fault is gone the same action saves, and says nothing.
            c.save();
            EXPECT_EQ(host_.messages.size(), c.toldForTwoSaves);
            EXPECT_NE(ReadAll(c.target), old);
        }
    }
}

}  // namespace
}  // namespace glint
