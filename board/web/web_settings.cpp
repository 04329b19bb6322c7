// SPDX-License-Identifier: MIT
#include "web_settings.h"

#include "qsettings_profile_store.h"

namespace glint {

WebSettings LoadWebSettings(const OwnSettings& store) {
    WebSettings s;
    const int port = store.IntOr(kSectionWeb, "Port", 0);
    s.Port = port >= 0 && port <= 65535 ? port : 0;
    s.Listen = store.TextOr(kSectionWeb, "Listen", "");
    s.Password = QString::fromStdString(store.TextOr(kSectionWeb, "Password", ""));
    return s;
}

bool StoreWebPassword(ProfileStore& store, const QString& settingsFile, const QString& password) {
    KeepSettingsFileToOwner(settingsFile);
    store.Own().SetText(kSectionWeb, "Password", password.toStdString());
    KeepSettingsFileToOwner(settingsFile);
    return !store.LastWriteError().has_value();
}

}  // namespace glint
