// SPDX-License-Identifier: MIT
// Animation files (.ani) as the editor reads and writes them: a headerless run of
// 48 x 32 screens, 192 bytes each. A screen is 48 column words, column 0 first;
// a column word is a little-endian uint32 with bit 31 the top row and bit 0 the
// bottom row, a set bit a lit dot. The signboard has a loader of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glint {

inline constexpr int kAniColumns = 48;
inline constexpr int kAniRows = 32;
inline constexpr size_t kAniBytesPerScreen = 192;
inline constexpr int kAniMaxScreens = 800;                                     // MaxScreens
inline constexpr uint64_t kAniMaxBytes = kAniMaxScreens * kAniBytesPerScreen;  // 153600
inline constexpr uint32_t kAniTopRow = 0x80000000u;  // mask of row r: kAniTopRow >> r

using AniScreen = std::array<uint32_t, kAniColumns>;

enum class AniReadStatus {
    Ok,            // screens holds length / 192 screens
    Empty,         // 0 bytes: nothing read, nothing to tell the user
    NotAnimation,  // too long or not a whole number of screens: nothing read
    CannotRead,    // missing, not a regular file, or a read error
};

// The editor's length check: over 153600 bytes or not a multiple of 192 is not
// an animation; 0 bytes is empty.
AniReadStatus CheckAniLength(uint64_t length);

// Screens of a byte run whose length passed the check (a trailing partial
// screen is ignored).
std::vector<AniScreen> DecodeAniScreens(std::span<const uint8_t> bytes);

// Screen count x 192 bytes, each column word little-endian.
std::vector<uint8_t> EncodeAniScreens(std::span<const AniScreen> screens);

struct AniReadResult {
    AniReadStatus status = AniReadStatus::CannotRead;
    std::vector<AniScreen> screens;  // empty unless status is Ok
};

// Checks the length first and reads nothing from a file that fails the check.
AniReadResult ReadAniFile(const std::string& path);

// Writes the screens to a temporary file in the target's folder and renames it
// over the target, so a failure never leaves half a file. False on any error
// (the target is then untouched).
bool WriteAniFile(const std::string& path, std::span<const AniScreen> screens);

}  // namespace glint
