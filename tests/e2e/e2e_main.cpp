// SPDX-License-Identifier: MIT
// The e2e tests talk to the X server that the board runs on, so this process
// uses the xcb platform on that display instead of the offscreen one.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "e2e_support.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const QString display = glint::e2e::E2eDisplay();
    if (display.isEmpty()) {
        // gtest discovery runs without a display: list tests only.
        QCoreApplication app(argc, argv);
        return RUN_ALL_TESTS();
    }
    qputenv("DISPLAY", display.toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
