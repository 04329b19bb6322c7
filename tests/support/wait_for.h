// SPDX-License-Identifier: MIT
// The tests' one wait: the event loop runs until done() holds. The limit only
// keeps a broken build from hanging; no test relies on how long anything takes.
#pragma once

#include <QtTest/QTest>
#include <functional>

namespace glint::testing {

inline constexpr int kWaitFailsafeMs = 15000;

inline bool WaitFor(const std::function<bool()>& done, int failsafeMs = kWaitFailsafeMs) {
    return QTest::qWaitFor(done, failsafeMs);
}

}  // namespace glint::testing
