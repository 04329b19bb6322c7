// SPDX-License-Identifier: MIT
#include "qsettings_profile_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdint>

#include "atomic_file.h"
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

// Every value of the file; nullopt when it exists but cannot be read.
std::optional<QMap<QString, QVariant>> ReadValues(const QString& file) {
    // The native format on Linux is the INI text file with the .conf name.
    const QSettings settings(file, QSettings::NativeFormat);
    if (settings.status() == QSettings::AccessError) return std::nullopt;
    QMap<QString, QVariant> values;
    for (const QString& key : settings.allKeys()) values.insert(key, settings.value(key));
    return values;
}

int64_t Milliseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

// QSettings objects cache a file by its size and modification time to the
// millisecond, so a rewrite of the same size within the same millisecond would
// look unchanged to them: the new file's time moves past the old one's.
void MoveTimePast(const std::string& path, const struct stat& old) {
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) return;
    const int64_t oldMs = Milliseconds(old.st_mtim);
    if (Milliseconds(now.st_mtim) > oldMs) return;
    const int64_t next = oldMs + 1;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(next / 1000), long(next % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

QByteArray Streamed(const QVariant& v) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << v;
    return bytes;
}

// A value as a fresh QSettings reads it back: numbers and the like come back
// as their text, like every plain INI value; a type without == by its
// serialised form.
bool ReadsBackAs(const QVariant& given, const QVariant& read) {
    if (given == read) return true;
    if (read.typeId() == QMetaType::QString && given.typeId() != QMetaType::QString &&
        given.typeId() != QMetaType::QStringList)
        return given.toString() == read.toString();
    return given.typeId() == read.typeId() && Streamed(given) == Streamed(read);
}

// The INI text QSettings writes for these values, as a new file: a private
// QSettings writes them into a scratch folder beside target, which is removed
// again. nullopt when that write failed or was cut short.
std::optional<QByteArray> EncodedIni(const QMap<QString, QVariant>& values, const QString& target) {
    // Named as the atomic writer names its own, so a killed save's folder
    // (it holds the settings, secrets too) is known and removed later.
    const std::string native = QFile::encodeName(target).toStdString();
    RemoveStaleTemporaries(native);
    const QTemporaryDir scratch(QFile::decodeName(TemporaryPatternBeside(native).c_str()));
    if (!scratch.isValid()) return std::nullopt;
    const QString written = scratch.filePath(QStringLiteral("written.conf"));
    {
        QSettings ini(written, QSettings::NativeFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
        if (ini.status() != QSettings::NoError) return std::nullopt;
    }
    // QSettings takes a write that a full disk cut short for a whole one, so
    // the text is read back, under a name it has not cached, before it is used.
    const QString check = scratch.filePath(QStringLiteral("check.conf"));
    if (!QFile::rename(written, check)) return std::nullopt;
    const QSettings back(check, QSettings::NativeFormat);
    if (back.status() != QSettings::NoError || back.allKeys().size() != values.size())
        return std::nullopt;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!ReadsBackAs(it.value(), back.value(it.key()))) return std::nullopt;
    QFile file(check);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// At least as many bytes as the INI text of these values takes: every
// character of a key escaped to six, every byte of a value's binary form to
// four, with room for the quotes, separators and section lines.
size_t IniSizeBound(const QMap<QString, QVariant>& values) {
    size_t bound = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bound += 6 * size_t(it.key().size()) + 4 * size_t(Streamed(it.value()).size()) + 32;
    return bound;
}

}  // namespace

QByteArray SettingsIniText(const QMap<QString, QVariant>& values) {
    return EncodedIni(values, QDir::tempPath() + QStringLiteral("/settings"))
        .value_or(QByteArray());
}

QSettingsProfileStore::QSettingsProfileStore(const QString& application)
    : file_(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                      QString::fromLatin1(kOrganisation), application)
                .fileName()),
      values_(ReadValues(file_).value_or(QMap<QString, QVariant>())) {}

QSettingsProfileStore::QSettingsProfileStore(const SettingsFilePath& file)
    : file_(file.path), values_(ReadValues(file_).value_or(QMap<QString, QVariant>())) {}

bool QSettingsProfileStore::Reload() {
    std::optional<QMap<QString, QVariant>> read = ReadValues(file_);
    if (!read) return false;
    values_ = std::move(*read);
    pending_.clear();
    return true;
}

std::optional<QString> QSettingsProfileStore::StoredText(std::string_view section,
                                                         std::string_view name) const {
    const QVariant v = values_.value(Key(section, name));
    if (!v.isValid()) return std::nullopt;
    // An unquoted INI value with commas (an item list typed by hand) comes
    // back as a list; it is still the one text that was stored.
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
}

std::optional<std::string> QSettingsProfileStore::Read(std::string_view section,
                                                       std::string_view name) const {
    const std::optional<QString> text = StoredText(section, name);
    if (!text) return std::nullopt;
    return Cp932FromQString(*text);
}

std::optional<std::string> QSettingsProfileStore::Text(std::string_view section,
                                                       std::string_view name) const {
    const std::optional<QString> text = StoredText(section, name);
    if (!text) return std::nullopt;
    return text->toStdString();
}

void QSettingsProfileStore::SetText(std::string_view section, std::string_view name,
                                    const std::string& utf8) {
    SetValue(Key(section, name), QString::fromStdString(utf8));
}

void QSettingsProfileStore::Write(std::string_view section, std::string_view name,
                                  const std::string& value) {
    if (IsCanonicalInt(value))
        SetValue(Key(section, name), std::stoi(value));
    else
        SetValue(Key(section, name), QStringFromCp932(value));
}

void QSettingsProfileStore::SetValue(const QString& key, const QVariant& value) {
    values_.insert(key, value);
    pending_.insert(key, value);
    if (batchDepth_ > 0) return;
    lastError_.reset();
    Save();
}

void QSettingsProfileStore::BeginWrites() {
    if (batchDepth_++ == 0) lastError_.reset();
}

void QSettingsProfileStore::EndWrites() {
    if (batchDepth_ > 0 && --batchDepth_ == 0 && !pending_.isEmpty()) Save();
}

void QSettingsProfileStore::Save() {
    // The file as it is now, so values another program wrote meanwhile stay;
    // this store's own changes go over them.
    QMap<QString, QVariant> merged = ReadValues(file_).value_or(values_);
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
        merged.insert(it.key(), it.value());
    values_ = merged;

    QDir().mkpath(QFileInfo(file_).absolutePath());
    const std::string path = QFile::encodeName(file_).toStdString();
    struct stat old {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    // QSettings encodes beside the file the bytes go to (the target of a
    // link), so a folder that refuses them refuses its scratch file too.
    int error = 0;
    if (const std::optional<std::string> target = WriteTarget(path); !target) {
        error = errno;
    } else if (const auto text = EncodedIni(merged, QFile::decodeName(target->c_str()))) {
        if (!WriteFileAtomically(path, std::string_view(text->constData(), size_t(text->size()))))
            error = errno;
    } else {
        // QSettings does not say why; the folder does, given as many bytes.
        error = WriteErrorBeside(path, IniSizeBound(merged));
        if (error == 0) error = EIO;
    }
    if (error != 0) {
        // The changes stay pending: the next save tries them again.
        lastError_ = ProfileWriteError{file_.toStdString(), error, failing_};
        failing_ = true;
        return;
    }
    pending_.clear();
    lastError_.reset();
    failing_ = false;
    if (existed) MoveTimePast(path, old);
}

bool KeepSettingsFileToOwner(const QString& file) {
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file.isEmpty() || !QFile::exists(file) || (QFile::permissions(file) & kOthers) == 0)
        return false;
    return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace glint
