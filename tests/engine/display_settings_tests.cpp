// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "cp932.h"
#include "display_settings.h"

using namespace glint;

TEST(DisplaySettings, EmptyStoreGivesEveryDefault) {
    MemoryProfileStore store;
    DisplaySettings d = LoadSettings(store);
    for (const LogFont* f : {&d.font16, &d.font32}) {
        EXPECT_EQ(f->lfWidth, 0);
        EXPECT_EQ(f->lfEscapement, 0);
        EXPECT_EQ(f->lfOrientation, 0);
        EXPECT_EQ(f->lfWeight, 400);
        EXPECT_EQ(f->lfItalic, 0);
        EXPECT_EQ(f->lfUnderline, 0);
        EXPECT_EQ(f->lfStrikeOut, 0);
        EXPECT_EQ(f->lfCharSet, 128);
        EXPECT_EQ(f->lfOutPrecision, 3);
        EXPECT_EQ(f->lfClipPrecision, 2);
        EXPECT_EQ(f->lfQuality, 1);
        EXPECT_EQ(f->lfPitchAndFamily, 49);
        EXPECT_EQ(cp932::ToUtf8(f->lfFaceName), "ＭＳ ゴシック");
    }
    EXPECT_EQ(d.font16.lfHeight, -16);
    EXPECT_EQ(d.font32.lfHeight, -32);

    const uint8_t colours[] = {d.commentcolor_e, d.commentcolor_d, d.commentcolor_b,
                               d.splitcolor_e_u, d.splitcolor_d_u, d.splitcolor_e_d,
                               d.splitcolor_d_d, d.splitcolor_b,   d.animatecolor_e,
                               d.animatecolor_d, d.animatecolor_b};
    const uint8_t expected[] = {1, 7, 0, 2, 7, 1, 7, 0, 1, 7, 0};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(colours[i], expected[i]) << i;
    EXPECT_EQ(d.commentspeed, 50);
    EXPECT_EQ(d.splitspeed, 50);
    EXPECT_EQ(d.animatespeed, 50);
    EXPECT_EQ(d.Start, 1);
    EXPECT_EQ(d.Schedule, 0);
    EXPECT_EQ(d.Jikoku, 0);
    EXPECT_EQ(d.Clock, 0);
    EXPECT_EQ(d.Comment, 1);
    EXPECT_EQ(d.Split, 1);
    EXPECT_EQ(d.Animate, 1);
    EXPECT_EQ(d.PortNumber, 5800);
    for (const SelectedItems* l : {&d.commentList, &d.splitList, &d.animateList}) {
        ASSERT_EQ(l->Count(), 10u);
        for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(l->indexes[i], i);
    }
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(d.schedule[row].hour, 0);
        EXPECT_EQ(d.schedule[row].minute, 0);
        EXPECT_EQ(d.schedule[row].comments, "");
        EXPECT_EQ(d.schedule[row].splits, "");
        EXPECT_EQ(d.schedule[row].animations, "");
    }
    EXPECT_TRUE(store.Writes().empty());  // loading never writes
}

TEST(DisplaySettings, StoredValuesAreCutToTheirFieldWidth) {
    MemoryProfileStore store;
    store.Seed("Data", "commentcolor_e", "263");
    store.Seed("Data", "splitspeed", "65546");
    store.Seed("Data", "animatespeed", "fast");
    store.Seed("Font16", "lfHeight", "4294967280");
    store.Seed("Font32", "lfItalic", "257");
    store.Seed("Data", "ScheduleHour10", "23");
    store.Seed("Data", "ScheduleComment10", "1,3");
    DisplaySettings d = LoadSettings(store);
    EXPECT_EQ(d.commentcolor_e, 7);
    EXPECT_EQ(d.splitspeed, 10);
    EXPECT_EQ(d.animatespeed, 50);
    EXPECT_EQ(d.font16.lfHeight, -16);
    EXPECT_EQ(d.font32.lfItalic, 1);
    EXPECT_EQ(d.schedule[10].hour, 23);
    EXPECT_EQ(d.schedule[10].comments, "1,3");
}

TEST(DisplaySettings, FaceNameIsCutAtThirtyOneBytesOnACharacterBoundary) {
    MemoryProfileStore store;
    // "A" then 16 full-width characters: byte 31 would split the 16th.
    std::string face = "A";
    for (int i = 0; i < 16; ++i) face += "\x82\xA0";
    store.Seed("Font32", "lfFaceName", face);
    DisplaySettings d = LoadSettings(store);
    EXPECT_EQ(d.font32.lfFaceName, face.substr(0, 31));
    store.Seed("Font32", "lfFaceName", face.substr(1));  // 32 bytes, all pairs
    d = LoadSettings(store);
    EXPECT_EQ(d.font32.lfFaceName, face.substr(1, 30));
}

TEST(DisplaySettings, SelectionStringsBuildItemLists) {
    struct Case {
        std::string text;
        std::vector<uint32_t> indexes;
    } cases[] = {
        {"0101", {1, 3}},          {"2000000000", {0}},
        {"0000000000", {}},        {"1111111111", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"x1-1 19", {1, 3, 5, 6}}, {"", {}},
        {"000000000011", {}},  // positions past 10 are never read
    };
    for (const auto& c : cases) EXPECT_EQ(BuildSelectedItems(c.text).indexes, c.indexes) << c.text;
}

TEST(DisplaySettings, SaveFontsWritesTwentyEightValuesInTableOrder) {
    MemoryProfileStore store;
    DisplaySettings d = LoadSettings(store);
    d.font16.lfHeight = -20;
    SaveFonts(store, d);
    const char* names[] = {"lfHeight",         "lfWidth",        "lfEscapement",    "lfOrientation",
                           "lfWeight",         "lfItalic",       "lfUnderline",     "lfStrikeOut",
                           "lfCharSet",        "lfOutPrecision", "lfClipPrecision", "lfQuality",
                           "lfPitchAndFamily", "lfFaceName"};
    const auto& w = store.Writes();
    ASSERT_EQ(w.size(), 28u);
    for (int i = 0; i < 28; ++i) {
        EXPECT_EQ(w[i].section, i < 14 ? "Font16" : "Font32");
        EXPECT_EQ(w[i].name, names[i % 14]);
    }
    EXPECT_EQ(w[0].value, "-20");
    EXPECT_EQ(w[14].value, "-32");
    EXPECT_EQ(w[8].value, "128");
    EXPECT_EQ(LoadSettings(store).font16, d.font16);
}
