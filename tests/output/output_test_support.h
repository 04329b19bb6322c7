// SPDX-License-Identifier: MIT
// The LED output tests' Qt application and their wait for what arrives over
// UDP on loopback.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace glint::test {

inline constexpr int kWaitMs = 10000;

// The one application of a test program (QCoreApplication or QApplication).
// Never destroyed: Qt's lookup threads may outlive static destruction.
template <class Application>
Application& TestApplication() {
    static int argc = 1;
    static char name[] = "glint_output_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new Application(argc, argv);
    return *app;
}

// Runs the event loop until `done` or `ms` have passed; false on timeout.
inline bool WaitFor(const std::function<bool()>& done, int ms = kWaitMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace glint::test
