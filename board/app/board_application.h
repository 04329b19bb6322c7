// Glint_board's application set-up, the same for the program and for tests
// that run its window in-process: the settings names and Qt's own texts in
// Japanese.
#pragma once

class QApplication;

namespace glint {

// Call right after creating the application. True when Qt's Japanese texts
// were loaded (they are left out quietly where the files are not installed).
bool SetUpBoardApplication(QApplication& app);

}  // namespace glint
