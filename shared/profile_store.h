// SPDX-License-Identifier: MIT
// Per-user settings store: sections of named values, read with a default and
// written one value at a time. Strings are cp932 bytes on this side; the
// sections that are the suite's own, in the same file, are read through Own().
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "own_settings.h"

namespace glint {

// A settings file that could not be written; the old file stays as it was.
struct ProfileWriteError {
    std::string file;       // its path (UTF-8)
    int error = 0;          // errno of the failed write
    bool repeated = false;  // the write before this one failed too
};

class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // Stored text of a value; nullopt when it is missing.
    virtual std::optional<std::string> Read(std::string_view section,
                                            std::string_view name) const = 0;
    virtual void Write(std::string_view section, std::string_view name,
                       const std::string& value) = 0;

    // A 32-bit integer. Values stored as unsigned (two's complement) come back
    // negative; a missing or non-numeric value gives the default.
    int32_t GetInt(std::string_view section, std::string_view name, int32_t def) const;
    std::string GetString(std::string_view section, std::string_view name,
                          const std::string& def) const;
    void WriteInt(std::string_view section, std::string_view name, int32_t value);
    void WriteString(std::string_view section, std::string_view name, const std::string& value);

    // Writes between BeginWrites and the matching EndWrites reach a file-backed
    // store's file together, once, at the outermost EndWrites. Pairs may nest.
    virtual void BeginWrites() {}
    virtual void EndWrites() {}

    // Why the latest write of a file-backed store's file failed: the one at
    // the outermost EndWrites, or that of a Write outside any batch (own
    // sections' writes too). nullopt when it succeeded (or nothing needed
    // writing since BeginWrites).
    virtual std::optional<ProfileWriteError> LastWriteError() const { return std::nullopt; }

    // The file's sections that are the suite's own (UTF-8 texts, booleans);
    // their writes are batched and reported with this store's.
    virtual OwnSettings& Own() = 0;
};

// The message the programs show (caption kSettingsSaveFailedCaption) when
// their settings could not be saved; UTF-8.
inline constexpr char kSettingsSaveFailedCaption[] = "エラー発生！";
std::string SettingsSaveFailedText(const ProfileWriteError& error);

// Holds a store's writes for the lifetime of the scope (BeginWrites/EndWrites).
class ProfileWriteBatch {
public:
    explicit ProfileWriteBatch(ProfileStore& store) : store_(store) { store_.BeginWrites(); }
    ~ProfileWriteBatch() { store_.EndWrites(); }
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;

private:
    ProfileStore& store_;
};

// Parses stored integer text the way the store does: decimal, optional sign,
// cut to 32 bits; nullopt for anything that is not a whole number.
std::optional<int32_t> ParseStoredInt(std::string_view text);

// In-memory store for tests; keeps the order of writes for inspection. Its
// own sections are the same values: they hold whatever bytes were given.
class MemoryProfileStore : public ProfileStore, public OwnSettings {
public:
    std::optional<std::string> Read(std::string_view section, std::string_view name) const override;
    void Write(std::string_view section, std::string_view name, const std::string& value) override;
    OwnSettings& Own() override { return *this; }
    std::optional<std::string> Text(std::string_view section,
                                    std::string_view name) const override {
        return Read(section, name);
    }
    void SetText(std::string_view section, std::string_view name,
                 const std::string& utf8) override {
        Write(section, name, utf8);
    }

    struct Entry {
        std::string section, name, value;
    };
    const std::vector<Entry>& Writes() const { return writes_; }
    void ClearWrites() { writes_.clear(); }
    // Seeds a value without recording it as a write.
    void Seed(std::string_view section, std::string_view name, const std::string& value);
    // From now on every write is reported as failed with this errno (0: none fail),
    // as a file-backed store reports a full disk; the values still change.
    void FailWritesWith(int error) { failWith_ = error; }
    std::optional<ProfileWriteError> LastWriteError() const override { return lastError_; }

private:
    std::map<std::pair<std::string, std::string>, std::string> values_;
    std::vector<Entry> writes_;
    int failWith_ = 0;
    std::optional<ProfileWriteError> lastError_;
};

}  // namespace glint
