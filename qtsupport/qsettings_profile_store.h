// SPDX-License-Identifier: MIT
// ProfileStore on the INI settings file that QSettings keeps: organisation
// "Kestrel", the program's name as the application, so the file is
// $XDG_CONFIG_HOME/Kestrel/<application>.conf. Sections are groups.
//
// QSettings reads the file and encodes what is saved (a private QSettings
// writing a scratch file); the store puts those bytes in place through
// WriteFileAtomically, so a save that fails (a full disk, a folder that cannot
// be written) leaves the old file whole and is reported by LastWriteError, and
// a settings file that is a symbolic link stays one.
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include "profile_store.h"

namespace glint {

inline constexpr char kOrganisation[] = "Kestrel";

// A settings file named by its path instead of by the program's name.
struct SettingsFilePath {
    QString path;
};

// Its own sections (Own()) are the QSettings values as they are: texts in
// UTF-8, booleans written as QSettings writes them.
class QSettingsProfileStore : public ProfileStore, public OwnSettings {
public:
    explicit QSettingsProfileStore(const QString& application);
    // The same INI text at this path (a demo's own settings, say).
    explicit QSettingsProfileStore(const SettingsFilePath& file);

    // Strings come back as cp932; a value the code page cannot hold reads as
    // missing, so the caller's default applies.
    std::optional<std::string> Read(std::string_view section, std::string_view name) const override;
    // Written through to the file at once, so no change waits for an exit; inside
    // BeginWrites/EndWrites the file is written once, at the end. Values
    // another program wrote to the file meanwhile are kept.
    void Write(std::string_view section, std::string_view name, const std::string& value) override;
    void BeginWrites() override;
    void EndWrites() override;
    std::optional<ProfileWriteError> LastWriteError() const override { return lastError_; }

    OwnSettings& Own() override { return *this; }
    // Any value as UTF-8 text; written like Write.
    std::optional<std::string> Text(std::string_view section, std::string_view name) const override;
    void SetText(std::string_view section, std::string_view name, const std::string& utf8) override;

    // Values that are not cp932 texts (paths), by "Section/Name" key; SetValue
    // writes like Write.
    QVariant Value(const QString& key) const { return values_.value(key); }
    void SetValue(const QString& key, const QVariant& value);

    QString FileName() const { return file_; }
    // Reads the file again (someone edited it); false when it cannot be read,
    // and then the values as last read stay.
    bool Reload();

private:
    std::optional<QString> StoredText(std::string_view section, std::string_view name) const;
    void Save();

    QString file_;
    QMap<QString, QVariant> values_;   // the file as last read, with this store's changes
    QMap<QString, QVariant> pending_;  // changes the file does not hold yet
    int batchDepth_ = 0;
    std::optional<ProfileWriteError> lastError_;
    bool failing_ = false;  // the latest write failed
};

// The INI text QSettings writes for these values as a new file ("Section/Name"
// keys, keys without a section under [General]), encoded in the temporary
// folder; empty when that folder cannot take it.
QByteArray SettingsIniText(const QMap<QString, QVariant>& values);

// A settings file that holds a password is kept readable and writable by its
// owner only. True when an existing file was open to others and is not now.
bool KeepSettingsFileToOwner(const QString& file);

}  // namespace glint
