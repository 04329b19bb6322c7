// SPDX-License-Identifier: MIT
// Loads what the first font needs on a thread of its own while the program
// starts: fontconfig's configuration and font list at once, Qt's font database
// (QFontDatabase is thread-safe) once the application object exists.
//
// Each takes milliseconds of CPU. Made before the QGuiApplication, the loader
// works while Qt connects to the window system. Wait() before the program, or
// Qt for it, first asks for a font: fontconfig's first users would otherwise
// each load a configuration of their own at the same time.
#pragma once

#include <future>
#include <thread>

namespace glint {

class FontLoader {
public:
    FontLoader();
    ~FontLoader();  // waits
    FontLoader(const FontLoader&) = delete;
    FontLoader& operator=(const FontLoader&) = delete;

    // Once the QGuiApplication exists: Qt's font database is loaded too. Wait()
    // before the application goes.
    void LoadQtDatabase();
    // Returns once the loads are done (without LoadQtDatabase, fontconfig's
    // alone); at once after the first call. Both only from the thread that
    // made the loader.
    void Wait();

private:
    void Decide(bool qtDatabase);

    std::promise<bool> qtDatabase_;
    bool decided_ = false;
    std::thread thread_;
};

}  // namespace glint
