// SPDX-License-Identifier: MIT
// The one main of the Qt test programs: a QApplication for the whole program,
// on the offscreen platform unless told otherwise, and the watchdog that fails
// a test left waiting on a modal window. Built with GLINT_TEST_ON_X11 it uses
// the xcb platform on the Xvfb display of scripts/test instead, for tests that
// must see real windows or other processes.
#include <gtest/gtest.h>

#include <QApplication>

#include "modal_watchdog.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef GLINT_TEST_ON_X11
    const QByteArray display = qgetenv("GLINT_E2E_DISPLAY");
    if (display.isEmpty()) {
        // gtest discovery runs without a display: list the tests only (the
        // tests themselves fail without one).
        QCoreApplication app(argc, argv);
        return RUN_ALL_TESTS();
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    glint::testing::ModalWatchdog watchdog;
    return RUN_ALL_TESTS();
}
