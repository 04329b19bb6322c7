// SPDX-License-Identifier: MIT
// The LED output tests' Qt application and their wait for what arrives over
// UDP on loopback.
#pragma once

#include <QCoreApplication>

#include "wait_for.h"

namespace glint::test {

using testing::WaitFor;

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

}  // namespace glint::test
