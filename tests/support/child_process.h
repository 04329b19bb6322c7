// SPDX-License-Identifier: MIT
// Programs a test starts (a board, a broker, an X server) end with the test
// program: killed for its timeout or crashed, it would otherwise leave them
// running, holding ports and ctest's pipes for ever.
#pragma once

#include <signal.h>
#include <sys/prctl.h>

#include <QProcess>
#include <functional>

namespace glint::testing {

// Keeps what the test itself asked of the child (a standard error of its own, say).
inline void EndWithThisProgram(QProcess& process) {
    process.setChildProcessModifier([asked = process.childProcessModifier()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (asked) asked();
    });
}

}  // namespace glint::testing
