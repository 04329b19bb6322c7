#include "display_settings.h"

#include "cp932.h"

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

std::string ScheduleValueName(const char* stem, int row) {
    return std::string(stem) + std::to_string(row);
}

LogFont LoadLogFont(const ProfileStore& s, const char* section, int32_t defaultHeight) {
    LogFont f = DefaultLogFont(defaultHeight);
    f.lfHeight = s.GetInt(section, "lfHeight", defaultHeight);
    f.lfWidth = s.GetInt(section, "lfWidth", 0);
    f.lfEscapement = s.GetInt(section, "lfEscapement", 0);
    f.lfOrientation = s.GetInt(section, "lfOrientation", 0);
    f.lfWeight = s.GetInt(section, "lfWeight", 400);
    f.lfItalic = GetByte(s, section, "lfItalic", 0);
    f.lfUnderline = GetByte(s, section, "lfUnderline", 0);
    f.lfStrikeOut = GetByte(s, section, "lfStrikeOut", 0);
    f.lfCharSet = GetByte(s, section, "lfCharSet", 128);
    f.lfOutPrecision = GetByte(s, section, "lfOutPrecision", 3);
    f.lfClipPrecision = GetByte(s, section, "lfClipPrecision", 2);
    f.lfQuality = GetByte(s, section, "lfQuality", 1);
    f.lfPitchAndFamily = GetByte(s, section, "lfPitchAndFamily", 49);
    // The face name field holds 31 bytes; cut on a character boundary so a
    // double-byte character is never split.
    f.lfFaceName = cp932::TruncateOnCharBoundary(
        s.GetString(section, "lfFaceName", DefaultFaceName()), LogFont::kMaxFaceNameBytes);
    return f;
}

void SaveLogFont(ProfileStore& s, const char* section, const LogFont& f) {
    s.WriteInt(section, "lfHeight", f.lfHeight);
    s.WriteInt(section, "lfWidth", f.lfWidth);
    s.WriteInt(section, "lfEscapement", f.lfEscapement);
    s.WriteInt(section, "lfOrientation", f.lfOrientation);
    s.WriteInt(section, "lfWeight", f.lfWeight);
    s.WriteInt(section, "lfItalic", f.lfItalic);
    s.WriteInt(section, "lfUnderline", f.lfUnderline);
    s.WriteInt(section, "lfStrikeOut", f.lfStrikeOut);
    s.WriteInt(section, "lfCharSet", f.lfCharSet);
    s.WriteInt(section, "lfOutPrecision", f.lfOutPrecision);
    s.WriteInt(section, "lfClipPrecision", f.lfClipPrecision);
    s.WriteInt(section, "lfQuality", f.lfQuality);
    s.WriteInt(section, "lfPitchAndFamily", f.lfPitchAndFamily);
    s.WriteString(section, "lfFaceName", f.lfFaceName);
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
