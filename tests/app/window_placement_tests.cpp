// SPDX-License-Identifier: MIT
// Where the signboard's window goes and how its panel is laid out: the fixed
// panel, the panel fitted to the window, a resizable window, the whole screen;
// the mouse works the same in each.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include "dialog_units.h"
#include "panel_painter.h"
#include "signboard_fixture.h"
#include "wait_for.h"

namespace glint {

using glint::testing::WaitFor;
namespace {

constexpr Rgb kUnlit = 0x00FF00;  // colour code 4
constexpr Rgb kBack = 0x0000FF;   // colour code 1

struct PlacementCase {
    const char* name;
    SignboardOptions options;  // glyphs are added by the test
    bool fitted;
    bool resizable;
};

class WindowPlacementTest : public SignboardTest {
protected:
    CSignboardDlg& OpenWith(SignboardOptions options) {
        SeedServerMode();
        Seed({{"commentcolor_d", 4}, {"commentcolor_b", 1}});
        options.glyphs = &glyphs_;
        store_ = std::make_unique<QSettingsProfileStore>(kApp);
        window_ = std::make_unique<CSignboardDlg>(*store_, clock_, options);
        window_->Start();
        return *window_;
    }

    // Every dot's centre shows the unlit colour and the cell corners the
    // background, where the window shows them.
    static int WrongPixels(const QImage& image, QPoint origin, const PanelGeometry& g) {
        int wrong = 0;
        for (int col = 0; col < kPanelColumns; ++col)
            for (int row = 0; row < kPanelRows; ++row) {
                const int x = origin.x() + g.columnX[size_t(col)];
                const int y = origin.y() + g.rowY[size_t(row)];
                const QPoint centre(x + g.cellWidth / 2, y + g.cellHeight / 2);
                if (!image.rect().contains(centre)) continue;
                wrong += (image.pixel(centre) & 0xFFFFFF) != kUnlit;
                wrong += (image.pixel(x, y) & 0xFFFFFF) != kBack;
            }
        return wrong;
    }

    // The panel lies where the window's layout says, drawn dot for dot.
    void ExpectPanelShown(CSignboardDlg& w, bool fitted) {
        const QImage image = w.grab().toImage();
        ASSERT_EQ(image.size(), w.size());
        const PanelGeometry& g = w.PanelLayout();
        if (fitted) {
            EXPECT_EQ(g, FittedPanelGeometry(w.width(), w.height()));
            EXPECT_EQ(w.PanelOrigin(),
                      QPoint((w.width() - g.width) / 2, (w.height() - g.height) / 2));
        } else {
            EXPECT_EQ(g, FixedPanelGeometry());
            EXPECT_EQ(w.PanelOrigin(), DialogUnits(TemplateFont()).Point(5, 0));
        }
        EXPECT_EQ(WrongPixels(image, w.PanelOrigin(), g), 0);
    }

    // Left click: the settings dialog with the arrow, then the cursor hidden
    // again; right click: the quit question with the arrow, "No" hides it.
    void ExpectMouseHandling(CSignboardDlg& w, QPoint at) {
        bool arrowInSettings = false;
        ModalAnswer cancel([&](QWidget* widget) {
            arrowInSettings = w.host().CursorCount() == 0;
            auto* dialog = qobject_cast<QDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            dialog->reject();
        });
        QTest::mouseClick(&w, Qt::LeftButton, {}, at);
        EXPECT_TRUE(
            WaitFor([&] { return cancel.Seen() && QApplication::activeModalWidget() == nullptr; },
                    kWaitMs));
        EXPECT_TRUE(arrowInSettings);
        EXPECT_EQ(w.host().CursorCount(), -1);
        EXPECT_EQ(w.cursor().shape(), Qt::BlankCursor);

        const QuitBoxSeen no = Quit(QMessageBox::No);
        EXPECT_EQ(no.text, QString::fromUtf8(kQuitQuestion));
        EXPECT_EQ(no.cursorCount, 0);
        EXPECT_FALSE(w.IsFinished());
        EXPECT_EQ(w.host().CursorCount(), -1);
        EXPECT_EQ(w.cursor().shape(), Qt::BlankCursor);
    }
};

TEST_F(WindowPlacementTest, EveryGeometryShowsThePanelAndTakesTheMouse) {
    const PlacementCase cases[] = {
        {"fixed panel", {.geometry = kGeometry}, false, false},
        {"fitted in a given window", {.geometry = QRect(0, 0, 700, 500), .fit = true}, true, false},
        {"whole screen, fixed", {}, false, false},
        {"whole screen, fitted", {.fit = true}, true, false},
        {"missing screen: the primary", {.fit = true, .screen = 7}, true, false},
        {"resizable window", {.window = QSize(720, 480)}, true, true},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSignboardDlg& w = OpenWith(c.options);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (!c.options.geometry && !c.options.window) {
            EXPECT_EQ(w.screen(), QGuiApplication::primaryScreen());
            EXPECT_EQ(w.geometry(), QGuiApplication::primaryScreen()->geometry());
        }
        EXPECT_EQ(bool(w.windowFlags() & Qt::FramelessWindowHint), !c.resizable);
        if (c.resizable) {
            EXPECT_EQ(w.size(), c.options.window);
            EXPECT_EQ(w.minimumSize(),
                      QSize(FittedPanelGeometry(0, 0).width, FittedPanelGeometry(0, 0).height));
        }
        ExpectPanelShown(w, c.fitted);
        // Inside the panel and (where the window leaves room) outside it.
        ExpectMouseHandling(w, w.PanelOrigin() + QPoint(30, 30));
        ExpectMouseHandling(w, QPoint(w.width() - 2, w.height() - 2));
        window_.reset();
    }
}

TEST_F(WindowPlacementTest, AResizedWindowFitsItsPanelAgain) {
    CSignboardDlg& w = OpenWith({.window = QSize(720, 480)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ExpectPanelShown(w, true);
    const PanelGeometry before = w.PanelLayout();
    for (QSize size : {QSize(400, 600), QSize(780, 300), QSize(10, 10)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        QCoreApplication::processEvents();
        ExpectPanelShown(w, true);
        EXPECT_NE(w.PanelLayout(), before);
        EXPECT_GE(w.width(), w.PanelLayout().width);  // never smaller than the smallest panel
    }
    ExpectMouseHandling(w, w.PanelOrigin() + QPoint(5, 5));
}

}  // namespace
}  // namespace glint
