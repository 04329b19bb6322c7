// ProfileStore on QSettings: organisation "Kestrel", the program's name as the
// application, the INI text file in the user's config folder, so the file is
// $XDG_CONFIG_HOME/Kestrel/<application>.conf. Sections are groups.
#pragma once

#include <QSettings>
#include <QString>

#include "profile_store.h"

namespace glint {

inline constexpr char kOrganisation[] = "Kestrel";

// A settings file named by its path instead of by the program's name.
struct SettingsFilePath {
    QString path;
};

class QSettingsProfileStore : public ProfileStore {
public:
    explicit QSettingsProfileStore(const QString& application);
    // The same INI text at this path (a demo's own settings, say).
    explicit QSettingsProfileStore(const SettingsFilePath& file);

    // Strings come back as cp932; a value the code page cannot hold reads as
    // missing, so the caller's default applies.
    std::optional<std::string> Read(std::string_view section, std::string_view name) const override;
    // Written through to the file at once, like a registry value; inside
    // BeginWrites/EndWrites the file is written once, at the end. QSettings
    // writes the file through a temporary file renamed over it, so a crash
    // leaves the old file or the new one, never half of one.
    void Write(std::string_view section, std::string_view name, const std::string& value) override;
    void BeginWrites() override { ++batchDepth_; }
    void EndWrites() override;

    QString FileName() const { return settings_.fileName(); }

private:
    mutable QSettings settings_;
    int batchDepth_ = 0;
};

}  // namespace glint
