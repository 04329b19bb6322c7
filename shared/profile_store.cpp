// SPDX-License-Identifier: MIT
#include "profile_store.h"

#include <charconv>

#include "write_failure.h"

namespace glint {

// Typed reads and writes layered on the Read and Write that a concrete store supplies, plus the
// in-memory store. Integers travel as decimal text: WriteInt formats them and GetInt parses them
// back through ParseStoredInt, falling back to the caller's default.
std::optional<int32_t> ParseStoredInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned long long magnitude = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Rejects trailing characters ("12x"), a lone sign and magnitudes beyond 64 bits; those
    // between 32 and 64 bits pass and are cut below.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    // The store keeps 32-bit integers: larger values wrap like an unsigned 32-bit one.
    uint32_t bits = static_cast<uint32_t>(negative ? 0ULL - magnitude : magnitude);
    // "4294967280" is 0xFFFFFFF0 and comes back as -16, the same as "-16".
    return static_cast<int32_t>(bits);
}

// The text uses only the file and errno; a caller that cares about error.repeated must check it
// itself.
std::string SettingsSaveFailedText(const ProfileWriteError& error) {
    return WriteFailureText("設定を保存できませんでした。", error.file, error.error);
}

int32_t ProfileStore::GetInt(std::string_view section, std::string_view name, int32_t def) const {
    auto text = Read(section, name);
    if (!text) return def;
    return ParseStoredInt(*text).value_or(def);
}

std::string ProfileStore::GetString(std::string_view section, std::string_view name,
                                    const std::string& def) const {
    // Only a missing value gives the default; a stored empty string is returned as it is.
    return Read(section, name).value_or(def);
}

void ProfileStore::WriteInt(std::string_view section, std::string_view name, int32_t value) {
    Write(section, name, std::to_string(value));
}

void ProfileStore::WriteString(std::string_view section, std::string_view name,
                               const std::string& value) {
    Write(section, name, value);
}

std::optional<std::string> MemoryProfileStore::Read(std::string_view section,
                                                    std::string_view name) const {
    auto it = values_.find({std::string(section), std::string(name)});
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// The value changes even when a failure is simulated. The new error is built before lastError_ is
// replaced, so the first failure has repeated false and the next one true; a successful write
// clears it.
void MemoryProfileStore::Write(std::string_view section, std::string_view name,
                               const std::string& value) {
    Seed(section, name, value);
    writes_.push_back({std::string(section), std::string(name), value});
    if (failWith_ != 0)
        lastError_ = ProfileWriteError{"(memory)", failWith_, lastError_.has_value()};
    else
        lastError_.reset();
}

// Replaces any earlier value and leaves both the write list and lastError_ alone.
void MemoryProfileStore::Seed(std::string_view section, std::string_view name,
                              const std::string& value) {
    values_[{std::string(section), std::string(name)}] = value;
}

}  // namespace glint
