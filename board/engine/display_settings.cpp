// SPDX-License-Identifier: MIT
#include "display_settings.h"

namespace glint {
namespace {

uint8_t GetByte(const ProfileStore& s, const char* section, const char* name, uint8_t def) {
    return static_cast<uint8_t>(s.GetInt(section, name, def));
}

uint16_t GetWord(const ProfileStore& s, const char* name, uint16_t def) {
    return static_cast<uint16_t>(s.GetInt(kSectionData, name, def));
}

}  // namespace

SelectedItems BuildSelectedItems(const std::string& selection) {
    SelectedItems list;
    for (int i = 0; i < kItemCount; ++i) {
        // atoi of a single character: only the digits 1..9 are non-zero.
        char c = i < static_cast<int>(selection.size()) ? selection[i] : '\0';
        if (c >= '1' && c <= '9') list.indexes.push_back(static_cast<uint32_t>(i));
    }
    return list;
}

int StepDelayMs(uint16_t speed) {
    const auto signedSpeed = static_cast<int16_t>(speed);
    return signedSpeed <= 0 ? kMinStepDelayMs : signedSpeed;
}

std::string ScheduleValueName(const char* stem, int row) {
    return std::string(stem) + std::to_string(row);
}

void SaveFonts(ProfileStore& s, const DisplaySettings& d) {
    SaveLogFont(s, kSectionFont16, d.font16);
    SaveLogFont(s, kSectionFont32, d.font32);
}

DisplaySettings LoadSettings(const ProfileStore& s) {
    DisplaySettings d;
    const char* D = kSectionData;
    d.font16 = LoadLogFont(s, kSectionFont16, -16);
    d.font32 = LoadLogFont(s, kSectionFont32, -32);

    d.commentcolor_e = GetByte(s, D, "commentcolor_e", 1);
    d.commentcolor_d = GetByte(s, D, "commentcolor_d", 7);
    d.commentcolor_b = GetByte(s, D, "commentcolor_b", 0);
    d.splitcolor_e_u = GetByte(s, D, "splitcolor_e_u", 2);
    d.splitcolor_d_u = GetByte(s, D, "splitcolor_d_u", 7);
    d.splitcolor_e_d = GetByte(s, D, "splitcolor_e_d", 1);
    d.splitcolor_d_d = GetByte(s, D, "splitcolor_d_d", 7);
    d.splitcolor_b = GetByte(s, D, "splitcolor_b", 0);
    d.animatecolor_e = GetByte(s, D, "animatecolor_e", 1);
    d.animatecolor_d = GetByte(s, D, "animatecolor_d", 7);
    d.animatecolor_b = GetByte(s, D, "animatecolor_b", 0);

    d.commentspeed = GetWord(s, "commentspeed", 50);
    d.splitspeed = GetWord(s, "splitspeed", 50);
    d.animatespeed = GetWord(s, "animatespeed", 50);

    d.Start = s.GetInt(D, "Start", 1);
    d.Schedule = s.GetInt(D, "Schedule", 0);
    d.Jikoku = s.GetInt(D, "Jikoku", 0);
    d.Clock = s.GetInt(D, "Clock", 0);
    d.Comment = s.GetInt(D, "Comment", 1);
    d.Split = s.GetInt(D, "Split", 1);
    d.Animate = s.GetInt(D, "Animate", 1);

    d.CommentSelect = s.GetString(D, "CommentSelect", "1111111111");
    d.SplitSelect = s.GetString(D, "SplitSelect", "1111111111");
    d.AnimateSelect = s.GetString(D, "AnimateSelect", "1111111111");
    d.PortNumber = s.GetInt(D, "PortNumber", kDefaultPort);
    d.ListenAddress = s.GetString(D, "ListenAddress", "");
    d.AllowFrom = s.GetString(D, "AllowFrom", "");
    d.commentList = BuildSelectedItems(d.CommentSelect);
    d.splitList = BuildSelectedItems(d.SplitSelect);
    d.animateList = BuildSelectedItems(d.AnimateSelect);

    for (int i = 1; i <= kScheduleRows; ++i)
        d.schedule[i].hour = s.GetInt(D, ScheduleValueName("ScheduleHour", i), 0);
    for (int i = 1; i <= kScheduleRows; ++i)
        d.schedule[i].minute = s.GetInt(D, ScheduleValueName("ScheduleMin", i), 0);
    for (int i = 1; i <= kScheduleRows; ++i)
        d.schedule[i].comments = s.GetString(D, ScheduleValueName("ScheduleComment", i), "");
    for (int i = 1; i <= kScheduleRows; ++i)
        d.schedule[i].splits = s.GetString(D, ScheduleValueName("ScheduleSplit", i), "");
    for (int i = 1; i <= kScheduleRows; ++i)
        d.schedule[i].animations = s.GetString(D, ScheduleValueName("ScheduleAnimate", i), "");
    return d;
}

}  // namespace glint
