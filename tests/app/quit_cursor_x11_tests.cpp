// SPDX-License-Identifier: MIT
// The cursor over the panel after "No" to the quit question, as the window
// system is told it. On a real X server with the pointer moved over the box's
// button, the box handed its arrow back to the panel when it went.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWindow>

#include "signboard_fixture.h"
#include "wait_for.h"

namespace glint {

using glint::testing::WaitFor;
namespace {

class QuitCursor : public SignboardTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("GLINT_E2E_DISPLAY"))
            << "needs the Xvfb display of scripts/test";
        SignboardTest::SetUp();
    }
};

TEST_F(QuitCursor, NoLeavesTheCursorBlankOverThePanel) {
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QVariant>> settings;
        bool fromWindowSystem;
    } cases[] = {
        {"server mode, right click", {{"Schedule", 2}, {"PortNumber", FreePort()}}, false},
        {"schedule mode, window-system close", {{"Schedule", 1}}, true},
        {"normal mode with the clock, right click", {{"Schedule", 0}, {"Clock", 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed({{"Start", 0}, {"Clock", 0}});
        Seed(c.settings);
        CSignboardDlg& w = Open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::mouseMove(&w, QPoint(300, 300));  // the real pointer, over the panel
        ASSERT_EQ(w.windowHandle()->cursor().shape(), Qt::BlankCursor);

        // "No" with the pointer on the button, as a user clicks it.
        ModalAnswer answer([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            QAbstractButton* no = box->button(QMessageBox::No);
            QTest::mouseMove(no);
            EXPECT_TRUE(WaitFor([&] { return no->underMouse(); }, kWaitMs));
            QTest::mouseClick(no, Qt::LeftButton);
        });
        if (c.fromWindowSystem)
            w.close();
        else
            QTest::mouseClick(&w, Qt::RightButton, {}, QPoint(300, 300));
        ASSERT_TRUE(
            WaitFor([&] { return answer.Seen() && QApplication::activeModalWidget() == nullptr; },
                    kWaitMs));
        QTest::qWait(100);  // let a late cursor change reach the window

        EXPECT_FALSE(w.IsFinished());
        EXPECT_EQ(w.host().CursorCount(), -1);
        EXPECT_EQ(w.windowHandle()->cursor().shape(), Qt::BlankCursor);
        window_.reset();
    }
}

}  // namespace
}  // namespace glint
