// SPDX-License-Identifier: MIT
#include "web_settings.h"

#include "qsettings_profile_store.h"
#include "qt_text.h"

namespace glint {

WebSettings LoadWebSettings(const ProfileStore& store) {
    WebSettings s;
    const int port = store.GetInt(kSectionWeb, "Port", 0);
    s.Port = port >= 0 && port <= 65535 ? port : 0;
    s.Listen = store.GetString(kSectionWeb, "Listen", "");
    s.Password = QStringFromCp932(store.GetString(kSectionWeb, "Password", ""));
    return s;
}

bool StoreWebPassword(ProfileStore& store, const QString& settingsFile, const QString& password) {
    KeepSettingsFileToOwner(settingsFile);
    const auto bytes = Cp932FromQString(password);
    if (!bytes) return false;
    store.WriteString(kSectionWeb, "Password", *bytes);
    KeepSettingsFileToOwner(settingsFile);
    return !store.LastWriteError().has_value();
}

}  // namespace glint
