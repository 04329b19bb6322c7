// SPDX-License-Identifier: MIT
// Glint_board's application set-up, the same for the program and for tests
// that run its window in-process: the settings names and Qt's own texts in
// Japanese.
#pragma once

class QApplication;

namespace glint {

// Call right after creating the application. True when Qt's Japanese texts
// were loaded (they are left out quietly where the files are not installed).
bool SetUpBoardApplication(QApplication& app);

// True on a platform that shows no windows (offscreen, minimal): nothing may
// wait there on a dialog nobody can answer.
bool PlatformShowsNoWindows();

}  // namespace glint
