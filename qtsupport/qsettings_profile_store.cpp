#include "qsettings_profile_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QStringList>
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

// The INI escapes of QSettings, so that it reads back what was written.
constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendEscapedKey(const QString& key, QByteArray& out) {
    for (const QChar c : key) {
        uint ch = c.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                   (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHexDigits[ch / 16];
            out += kHexDigits[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(ch >> shift) & 0xF];
        }
    }
}

bool IsHexDigit(uint ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

void AppendEscapedString(const QString& str, QByteArray& out) {
    // Typed values are Latin-1 inside their @...( ) and written escaped.
    const bool utf8 = !(str.startsWith(QLatin1String("@ByteArray(")) ||
                        str.startsWith(QLatin1String("@Variant(")) ||
                        str.startsWith(QLatin1String("@DateTime(")));
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (qsizetype i = 0; i < str.size(); ++i) {
        const uint ch = str.at(i).unicode();
        if (ch == ';' || ch == ',' || ch == '=') needsQuotes = true;
        // "\x1" followed by a hex digit would read as one longer escape.
        if (escapeNextIfDigit && IsHexDigit(ch)) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
            case '\0':
                out += "\\0";
                escapeNextIfDigit = true;
                break;
            case '\a':
                out += "\\a";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\v':
                out += "\\v";
                break;
            case '"':
            case '\\':
                out += '\\';
                out += char(ch);
                break;
            default:
                if (ch <= 0x1F || (ch >= 0x7F && !utf8)) {
                    out += "\\x" + QByteArray::number(ch, 16);
                    escapeNextIfDigit = true;
                } else if (utf8) {
                    // A character outside the BMP is one UTF-8 sequence.
                    const bool pair = str.at(i).isHighSurrogate() && i + 1 < str.size() &&
                                      str.at(i + 1).isLowSurrogate();
                    out += str.mid(i, pair ? 2 : 1).toUtf8();
                    if (pair) ++i;
                } else {
                    out += char(ch);
                }
        }
    }
    if (needsQuotes ||
        (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

QString StreamedText(const char* prefix, const QVariant& v, QDataStream::Version version) {
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(version);
        stream << v;
    }
    return QLatin1String(prefix) + QLatin1String(bytes.constData(), bytes.size()) + u')';
}

QString ValueText(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::UnknownType:
            return QStringLiteral("@Invalid()");
        case QMetaType::QByteArray: {
            const QByteArray a = v.toByteArray();
            return QLatin1String("@ByteArray(") + QLatin1String(a.constData(), a.size()) + u')';
        }
        case QMetaType::QString:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Bool:
        case QMetaType::Float:
        case QMetaType::Double: {
            QString text = v.toString();
            if (text.contains(QChar::Null)) return QLatin1String("@String(") + text + u')';
            if (text.startsWith(u'@')) text.prepend(u'@');
            return text;
        }
        case QMetaType::QRect: {
            const QRect r = v.toRect();
            return QStringLiteral("@Rect(%1 %2 %3 %4)")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        }
        case QMetaType::QSize: {
            const QSize s = v.toSize();
            return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
        }
        case QMetaType::QPoint: {
            const QPoint p = v.toPoint();
            return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
        }
        case QMetaType::QDateTime:
            return StreamedText("@DateTime(", v, QDataStream::Qt_5_6);
        default:
            return StreamedText("@Variant(", v, QDataStream::Qt_4_0);
    }
}

void AppendValue(const QVariant& v, QByteArray& out) {
    const bool list = v.typeId() == QMetaType::QStringList ||
                      (v.typeId() == QMetaType::QVariantList && v.toList().size() != 1);
    if (!list) {
        AppendEscapedString(ValueText(v), out);
        return;
    }
    const QVariantList items = v.toList();
    // An empty list and a list of one empty text must read back apart.
    if (items.isEmpty()) out += "@Invalid()";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i != 0) out += ", ";
        AppendEscapedString(ValueText(items.at(i)), out);
    }
}

}  // namespace

QByteArray SettingsIniText(const QMap<QString, QVariant>& values) {
    // Sections and their keys in name order, as QSettings writes a new file.
    QMap<QString, QMap<QString, QVariant>> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        if (slash < 0)
            sections[QString()].insert(it.key(), it.value());
        else
            sections[it.key().left(slash)].insert(it.key().mid(slash + 1), it.value());
    }
    QByteArray text;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        if (!text.isEmpty()) text += '\n';
        QByteArray name;
        AppendEscapedKey(section.key(), name);
        // Keys without a section live in [General]; a section of that name is escaped.
        if (name.isEmpty())
            name = "General";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name = "%General";
        text += '[' + name + "]\n";
        for (auto it = section->cbegin(); it != section->cend(); ++it) {
            AppendEscapedKey(it.key(), text);
            text += '=';
            AppendValue(it.value(), text);
            text += '\n';
        }
    }
    return text;
}

QSettingsProfileStore::QSettingsProfileStore(const QString& application)
    : file_(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                      QString::fromLatin1(kOrganisation), application)
                .fileName()),
      values_(ReadValues(file_).value_or(QMap<QString, QVariant>())) {}

QSettingsProfileStore::QSettingsProfileStore(const SettingsFilePath& file)
    : file_(file.path), values_(ReadValues(file_).value_or(QMap<QString, QVariant>())) {}

std::optional<std::string> QSettingsProfileStore::Read(std::string_view section,
                                                       std::string_view name) const {
    const QVariant v = values_.value(Key(section, name));
    if (!v.isValid()) return std::nullopt;
    // An unquoted INI value with commas (an item list typed by hand) comes
    // back as a list; it is still the one text that was stored.
    const QString text =
        v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
    return Cp932FromQString(text);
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
    const QByteArray text = SettingsIniText(merged);
    if (!WriteFileAtomically(path, std::string_view(text.constData(), size_t(text.size())))) {
        const int error = errno;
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

}  // namespace glint
