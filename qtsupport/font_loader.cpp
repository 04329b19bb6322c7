// SPDX-License-Identifier: MIT
#include "font_loader.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>

namespace glint {

FontLoader::FontLoader() {
    thread_ = std::thread([qtDatabase = qtDatabase_.get_future()]() mutable {
        // Kept as the process's current configuration, where every later
        // fontconfig call (ours and Qt's) finds it.
        FcInit();
        if (qtDatabase.get()) QFontDatabase::families();  // the first call fills the database
    });
}

FontLoader::~FontLoader() { Wait(); }

void FontLoader::LoadQtDatabase() { Decide(true); }

void FontLoader::Wait() {
    Decide(false);
    if (thread_.joinable()) thread_.join();
}

void FontLoader::Decide(bool qtDatabase) {
    if (decided_) return;
    decided_ = true;
    qtDatabase_.set_value(qtDatabase);
}

}  // namespace glint
