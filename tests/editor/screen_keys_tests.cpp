// SPDX-License-Identifier: MIT
// The screen keys with the grid or the navigation scroll bar focused.
#include <QLineEdit>
#include <QScrollBar>
#include <ostream>

#include "command_ids.h"
#include "editor_fixture.h"

namespace glint {
namespace {

struct KeyCase {
    const char* name;
    Qt::Key key;
    int from, to;  // on 30 screens
};

struct ScreenKeyParam {
    KeyCase key;
    bool onGrid;  // else the navigation scroll bar has the focus
};
void PrintTo(const ScreenKeyParam& c, std::ostream* os) {
    *os << c.key.name << (c.onGrid ? " on the grid" : " on the scroll bar");
}

class ScreenKeyTest : public EditorFixture, public ::testing::WithParamInterface<ScreenKeyParam> {};

TEST_P(ScreenKeyTest, MovesToTheScreenAndShowsIt) {
    const ScreenKeyParam& p = GetParam();
    Open(WriteFile(QStringLiteral("k.ani"), QByteArray(30 * 192, '\0')));
    GoToScreen(State(), View().Host(), p.key.from);
    View().SyncControls();
    QWidget* target = p.onGrid ? static_cast<QWidget*>(Grid()) : View().Control(kIdNavScroll);
    frame_->activateWindow();
    target->setFocus();
    QTest::keyClick(target, p.key.key);
    EXPECT_EQ(State().current, p.key.to);
    EXPECT_EQ(qobject_cast<QLineEdit*>(View().Control(kIdCurrentScreen))->text().toInt(), p.key.to);
    EXPECT_EQ(qobject_cast<QScrollBar*>(View().Control(kIdNavScroll))->value(), p.key.to);
    EXPECT_EQ(State().buffers[0].remembered, p.key.to);
}

const KeyCase kKeys[] = {
    {"RightOne", Qt::Key_Right, 5, 6},        {"LeftOne", Qt::Key_Left, 5, 4},
    {"LeftStopsAtFirst", Qt::Key_Left, 1, 1}, {"RightStopsAtLast", Qt::Key_Right, 30, 30},
    {"PageDownTen", Qt::Key_PageDown, 5, 15}, {"PageDownStopsAtLast", Qt::Key_PageDown, 25, 30},
    {"PageUpTen", Qt::Key_PageUp, 15, 5},     {"PageUpStopsAtFirst", Qt::Key_PageUp, 3, 1},
    {"HomeFirst", Qt::Key_Home, 17, 1},       {"EndLast", Qt::Key_End, 4, 30},
};

std::vector<ScreenKeyParam> AllCases() {
    std::vector<ScreenKeyParam> out;
    for (bool onGrid : {true, false})
        for (const KeyCase& k : kKeys) out.push_back({k, onGrid});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Keys, ScreenKeyTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<ScreenKeyParam>& info) {
                             return std::string(info.param.key.name) +
                                    (info.param.onGrid ? "OnGrid" : "OnScrollBar");
                         });

using ScreenKeyRecordTest = EditorFixture;

TEST_F(ScreenKeyRecordTest, AScreenKeyWhileRecordingRecordsThePosition) {
    Open(WriteFile(QStringLiteral("r.ani"), QByteArray(30 * 192, '\0')));
    View().Macro().record = true;
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_PageDown);
    QTest::keyClick(Grid(), Qt::Key_End);
    QTest::keyClick(Grid(), Qt::Key_End);  // already there: nothing to record
    EXPECT_EQ(View().Macro().text, "[11],[30],");
}

}  // namespace
}  // namespace glint
