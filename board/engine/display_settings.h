// SPDX-License-Identifier: MIT
// The signboard's settings record and its load/save rules against a ProfileStore.
// Sections "Font16", "Font32" and "Data"; value names exactly as stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "log_font.h"
#include "profile_store.h"
#include "protocol.h"  // kDefaultPort

namespace glint {

inline constexpr char kSectionFont16[] = "Font16";
inline constexpr char kSectionFont32[] = "Font32";
inline constexpr char kSectionData[] = "Data";
inline constexpr int kItemCount = 10;     // items 1..10 of each kind
inline constexpr int kScheduleRows = 10;  // rows 1..10

// Zero-based indexes (index i is file number i + 1) chosen by a selection string.
struct SelectedItems {
    std::vector<uint32_t> indexes;  // ascending, at most kItemCount
    uint32_t Count() const { return static_cast<uint32_t>(indexes.size()); }
};

// Position i selects when atoi of its one-character substring is non-zero.
SelectedItems BuildSelectedItems(const std::string& selection);

struct ScheduleRow {
    int32_t hour = 0;
    int32_t minute = 0;
    std::string comments;  // item-list texts, cp932
    std::string splits;
    std::string animations;
};

struct DisplaySettings {
    LogFont font16;
    LogFont font32;

    // LED colour codes 0..7 (a hand-edited store may hold up to 255).
    uint8_t commentcolor_e = 1, commentcolor_d = 7, commentcolor_b = 0;
    uint8_t splitcolor_e_u = 2, splitcolor_d_u = 7, splitcolor_e_d = 1, splitcolor_d_d = 7;
    uint8_t splitcolor_b = 0;
    uint8_t animatecolor_e = 1, animatecolor_d = 7, animatecolor_b = 0;

    uint16_t commentspeed = 50, splitspeed = 50, animatespeed = 50;  // ms per step

    int32_t Start = 1;
    int32_t Schedule = 0;  // run mode: 0 normal, 1 schedule, other server
    int32_t Jikoku = 0;
    int32_t Clock = 0;
    int32_t Comment = 1;
    int32_t Split = 1;
    int32_t Animate = 1;
    int32_t PortNumber = kDefaultPort;
    // Server mode: the address listened on (empty: all) and who may connect
    // (a comma-separated list of addresses and networks; empty: everyone).
    std::string ListenAddress;
    std::string AllowFrom;

    std::string CommentSelect = "1111111111";
    std::string SplitSelect = "1111111111";
    std::string AnimateSelect = "1111111111";
    SelectedItems commentList, splitList, animateList;

    // Indexed by row number 1..10; element 0 is never used.
    std::array<ScheduleRow, kScheduleRows + 1> schedule;
};

// The pause between two steps for a speed as loaded. A value that reads as 0 or
// below in 16 bits (only a hand-edited store holds one; the settings dialog
// keeps 10..1000) is paced as kMinStepDelayMs: 0 would spin and a negative
// speed would wait over a minute per step. Larger values stay as written.
inline constexpr int kMinStepDelayMs = 10;
int StepDelayMs(uint16_t speed);

// Fills every field from the store; a missing or unreadable value takes its
// default. Never writes.
DisplaySettings LoadSettings(const ProfileStore& store);

// All fourteen values of Font16, then of Font32, in table order.
void SaveFonts(ProfileStore& store, const DisplaySettings& settings);

// Value names of the numbered schedule entries ("ScheduleHour1" ...).
std::string ScheduleValueName(const char* stem, int row);

}  // namespace glint
