// SPDX-License-Identifier: MIT
// The tests' one wait: the event loop runs until done() holds, or the deadline
// (10 s unless the test says otherwise) passes; callers assert the result, so
// the failure names the condition waited for. The deadline keeps a broken
// build from hanging; no test relies on how long anything takes.
#pragma once

#include <QtTest/QTest>
#include <functional>

namespace glint::testing {

inline constexpr int kWaitFailsafeMs = 10000;

inline bool WaitFor(const std::function<bool()>& done, int failsafeMs = kWaitFailsafeMs) {
    return QTest::qWaitFor(done, failsafeMs);
}

}  // namespace glint::testing
