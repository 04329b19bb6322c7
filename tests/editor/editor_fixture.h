// SPDX-License-Identifier: MIT
// A main frame in a temporary working folder, with helpers to drive its
// mouse and answer its modal boxes.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

#include "dot_grid.h"
#include "editor_art.h"
#include "main_frame.h"
#include "modal_answer.h"
#include "view_widgets.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace glint {

inline constexpr int kWaitMs = 5000;

using testing::ModalAnswer;

// What a message box showed, and the button that closed it.
struct BoxSeen {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

inline std::function<void(QWidget*)> AnswerBox(BoxSeen& seen, QMessageBox::StandardButton press) {
    return [&seen, press](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            w->close();
            return;
        }
        seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons()};
        box->button(press)->click();
    };
}

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(config_.isValid());
        // Each test starts with no settings (and no recent files).
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    }

    void Open(const QString& path = QString()) {
        frame_ = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame_->Start(path));
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString WriteFile(const QString& name, const QByteArray& bytes) const {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Path(name);
    }
    static QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The title as the window shows it ("[*]" turned into "*" or nothing).
    QString ShownTitle() const {
        return frame_->windowHandle() ? frame_->windowHandle()->title() : QString();
    }

    CReelcraftView& View() { return frame_->View(); }
    EditorState& State() { return frame_->View().State(); }
    DotGridWidget* Grid() { return frame_->View().Grid(); }

    // Centre of a cell in grid pixels.
    static QPoint CellPoint(int column, int row) {
        return {column * kDotPitch + 3, row * kDotPitch + 3};
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* target = nullptr) {
        QWidget* w = target ? target : Grid();
        QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons,
                          modifiers);
        QApplication::sendEvent(w, &event);
    }

    // A drag in one move: press on from, one move to to, release there.
    void Drag(GridCell from, GridCell to, Qt::MouseButton button,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPoint a = CellPoint(from.column, from.row), b = CellPoint(to.column, to.row);
        Mouse(QEvent::MouseButtonPress, a, button, button);
        Mouse(QEvent::MouseMove, b, Qt::NoButton, button, modifiers);
        Mouse(QEvent::MouseButtonRelease, b, button, Qt::NoButton);
    }

    // The dots the grid shows, read back from its pixels: [column][row].
    std::array<std::array<bool, kAniRows>, kAniColumns> GridDots() {
        const QImage img = Grid()->grab().toImage();
        std::array<std::array<bool, kAniRows>, kAniColumns> dots{};
        for (int c = 0; c < kAniColumns; ++c)
            for (int r = 0; r < kAniRows; ++r) {
                const QRgb px = img.pixel(CellPoint(c, r));
                EXPECT_TRUE(px == kLitDotColour || px == kDarkDotColour) << c << "," << r;
                dots[c][r] = px == kLitDotColour;
            }
        return dots;
    }

    QTemporaryDir dir_;
    QTemporaryDir config_;
    std::unique_ptr<CMainFrame> frame_;
};

// Screens as file bytes: each column word little-endian.
inline QByteArray AniBytes(const std::vector<AniScreen>& screens) {
    const std::vector<uint8_t> bytes = EncodeAniScreens(screens);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

}  // namespace glint
