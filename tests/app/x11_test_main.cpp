// SPDX-License-Identifier: MIT
// Widget tests that need a real window system: this process uses the xcb
// platform on the Xvfb display of scripts/test instead of the offscreen one.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const QByteArray display = qgetenv("GLINT_E2E_DISPLAY");
    if (display.isEmpty()) {
        // gtest discovery runs without a display: list tests only (the tests
        // themselves fail without one).
        QCoreApplication app(argc, argv);
        return RUN_ALL_TESTS();
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
