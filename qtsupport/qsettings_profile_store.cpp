#include "qsettings_profile_store.h"

#include <QStringList>

#include "qt_text.h"

namespace glint {
namespace {

QString Key(std::string_view section, std::string_view name) {
    return QString::fromLatin1(section.data(), qsizetype(section.size())) + u'/' +
           QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Integers go into the file as numbers; everything else as text.
bool IsCanonicalInt(const std::string& value) {
    auto parsed = ParseStoredInt(value);
    return parsed && std::to_string(*parsed) == value;
}

}  // namespace

QSettingsProfileStore::QSettingsProfileStore(const QString& application)
    // The native format on Linux is the INI text file with the .conf name
    // (IniFormat would name it .ini).
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kOrganisation),
                application) {}

QSettingsProfileStore::QSettingsProfileStore(const SettingsFilePath& file)
    : settings_(file.path, QSettings::NativeFormat) {}

std::optional<std::string> QSettingsProfileStore::Read(std::string_view section,
                                                       std::string_view name) const {
    const QVariant v = settings_.value(Key(section, name));
    if (!v.isValid()) return std::nullopt;
    // An unquoted INI value with commas (an item list typed by hand) comes
    // back as a list; it is still the one text that was stored.
    const QString text =
        v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
    return Cp932FromQString(text);
}

void QSettingsProfileStore::Write(std::string_view section, std::string_view name,
                                  const std::string& value) {
    if (IsCanonicalInt(value)) {
        settings_.setValue(Key(section, name), std::stoi(value));
    } else {
        settings_.setValue(Key(section, name), QStringFromCp932(value));
    }
    if (batchDepth_ == 0) settings_.sync();
}

void QSettingsProfileStore::EndWrites() {
    if (batchDepth_ > 0 && --batchDepth_ == 0) settings_.sync();
}

}  // namespace glint
