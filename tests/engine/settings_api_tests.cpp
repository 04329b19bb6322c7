// SPDX-License-Identifier: MIT
// The settings and the schedule through the API: the dialog's rules and
// messages, all or nothing, and stored exactly as the dialog's OK stores them.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "cp932.h"
#include "settings_api.h"

namespace glint {
namespace {

using testing::BoardFixture;

// Members keep the order they are written in, so a case can name keys out of the dialog's order
// and check that the refusals still come back in it.
ApiValue Body(std::initializer_list<std::pair<const char*, ApiValue>> members) {
    ApiValue v = ApiValue::Object();
    for (const auto& [name, value] : members) v.Add(name, value);
    return v;
}

// Built by hand because ApiValue::Int holds whole numbers only. With integral false and the digits
// kept as text, 50.5 has to be refused as no integer instead of being cut to 50, which would pass
// as a speed.
ApiValue Fraction(const char* text) {
    ApiValue v;
    v.type = ApiValue::Type::Number;
    v.integral = false;
    v.text = text;
    return v;
}

// Flattens each write to section/name=value in the order it was made, so comparing two of these
// lists compares order as well as values.
std::vector<std::string> Written(const MemoryProfileStore& store) {
    std::vector<std::string> out;
    for (const auto& w : store.Writes()) out.push_back(w.section + "/" + w.name + "=" + w.value);
    return out;
}

// The whole refusal list is compared, so an extra refusal fails a case just as a missing one does.
// The number in each refusal is 0 for settings; the schedule puts its row there.
TEST(SettingsApi, BadValuesGetTheDialogsMessages) {
    const std::string choose = kChooseOneMessage;
    struct Case {
        const char* name;
        ApiValue body;
        std::vector<SettingsRefusal> refused;
    };
    // Some cases fix more than a message. Switching off all three kinds gives one refusal, under
    // Comment. A font member is named by its path, as in Font32.lfFaceName, and 32 letters are one
    // byte over the limit of 31. ScheduleHour1 is a name in the store but not a key here, since
    // rows go through ReadScheduleChange.
    const Case cases[] = {
        {"speed 5",
         Body({{"commentspeed", ApiValue::Int(5)}}),
         {{"commentspeed", 0, "10 から 1000 までの整数を入力してください。"}}},
        {"speed as text",
         Body({{"splitspeed", ApiValue::String("速い")}}),
         {{"splitspeed", 0, kNotIntegerMessage}}},
        {"speed fraction",
         Body({{"animatespeed", Fraction("50.5")}}),
         {{"animatespeed", 0, kNotIntegerMessage}}},
        {"port",
         Body({{"PortNumber", ApiValue::Int(70000)}}),
         {{"PortNumber", 0, "0 から 65535 までの整数を入力してください。"}}},
        {"colour",
         Body({{"splitcolor_b", ApiValue::Int(8)}}),
         {{"splitcolor_b", 0, "0 から 7 までの整数を入力してください。"}}},
        {"run mode",
         Body({{"Schedule", ApiValue::Int(3)}}),
         {{"Schedule", 0, "0 から 2 までの整数を入力してください。"}}},
        {"no kind left",
         Body({{"Comment", ApiValue::Bool(false)},
               {"Split", ApiValue::Int(0)},
               {"Animate", ApiValue::Int(0)}}),
         {{"Comment", 0, choose}}},
        {"no item left",
         Body({{"CommentSelect", ApiValue::String("0000000000")}}),
         {{"CommentSelect", 0, choose}}},
        {"selection shape",
         Body({{"AnimateSelect", ApiValue::String("1111")}}),
         {{"AnimateSelect", 0, "0 と 1 の 10 文字で選んでください (1 が選ぶ項目)。"}}},
        {"allow list",
         Body({{"AllowFrom", ApiValue::String("10.0.0.0/8,nowhere")}}),
         {{"AllowFrom", 0,
           "「nowhere」はアドレスでもネットワーク (192.168.1.0/24 など) でもありません。"}}},
        {"face name",
         Body({{"Font32", Body({{"lfFaceName", ApiValue::String(std::string(32, 'F'))}})}}),
         {{"Font32.lfFaceName", 0, "フォント名が長すぎます (cp932 で 31 バイトまで)。"}}},
        {"font byte",
         Body({{"Font16", Body({{"lfItalic", ApiValue::Int(256)}})}}),
         {{"Font16.lfItalic", 0, "0 から 255 までの整数を入力してください。"}}},
        {"unknown",
         Body({{"ScheduleHour1", ApiValue::Int(3)}}),
         {{"ScheduleHour1", 0, "この名前の設定はありません。"}}},
        {"two at once, dialog order",
         Body({{"commentspeed", ApiValue::Int(2000)}, {"PortNumber", ApiValue::String("x")}}),
         {{"PortNumber", 0, kNotIntegerMessage},
          {"commentspeed", 0, "10 から 1000 までの整数を入力してください。"}}},
    };
    for (const Case& c : cases) {
        BoardFixture f;
        const SettingsChange change = ReadSettingsChange(f.board, c.body);
        EXPECT_EQ(change.refused, c.refused) << c.name;
    }
}

TEST(SettingsApi, OneBadValueChangesNothing) {
    BoardFixture f;
    // The colour is acceptable and the speed, 5, is below 10. The good value must not get through
    // on its own.
    const SettingsChange change = ReadSettingsChange(
        f.board, Body({{"commentcolor_e", ApiValue::Int(4)}, {"commentspeed", ApiValue::Int(5)}}));
    ASSERT_FALSE(change.Ok());
    // A refused change is never applied; the caller has nothing to apply but
    // the form, and the board's record is untouched by reading.
    EXPECT_EQ(f.board.settings.commentcolor_e, 1);
    // Even an unchanged form writes the fonts when applied, so an empty list shows that nothing
    // was applied at all.
    EXPECT_TRUE(f.store.Writes().empty());
}

// Whatever the API stores is what OK stores for the same choices.
TEST(SettingsApi, StoresExactlyWhatTheDialogsOkStores) {
    // Two boards with the same starting state: one is changed through the API and the other
    // through the form, and then their stores are compared.
    BoardFixture api, dialog;
    // The values come in mixed types on purpose: a colour as the text "3", Clock as a boolean that
    // ends up as 1, Split as a number. Font16 names only two members and the others stay as the
    // board has them. The form below leaves lfHeight alone, so the stores match only if -16 is
    // also the starting height.
    const ApiValue body = Body({
        {"commentcolor_e", ApiValue::Int(4)},
        {"splitcolor_d_d", ApiValue::String("3")},
        {"commentspeed", ApiValue::Int(120)},
        {"Clock", ApiValue::Bool(true)},
        {"Split", ApiValue::Int(0)},
        {"CommentSelect", ApiValue::String("0110000000")},
        {"PortNumber", ApiValue::Int(5900)},
        {"Font16",
         Body({{"lfFaceName", ApiValue::String("IPAGothic")}, {"lfHeight", ApiValue::Int(-16)}})},
    });
    const SettingsChange change = ReadSettingsChange(api.board, body);
    ASSERT_TRUE(change.Ok());
    std::vector<ListenerSettings> apiListeners, dialogListeners;
    // The callback plays the opening of a new listener. It has to return true here, because a port
    // whose listener fails to open is not stored.
    ApplySettingsChange(api.board, change, [&](const ListenerSettings& l) {
        apiListeners.push_back(l);
        return true;
    });

    // The form starts from the board's current settings, so only the fields set below count as
    // changed.
    SettingsForm form = MakeSettingsForm(dialog.board.settings, dialog.board.flags);
    form.colours[kCommentLit] = 4;
    form.colours[kSplitLowerUnlit] = 3;
    form.commentspeed = 120;
    form.Clock = 1;
    form.Split = 0;
    form.CommentSelect = "0110000000";
    form.PortNumber = 5900;
    form.font16.lfFaceName = "IPAGothic";
    ApplySettings(dialog.board, form, [&](const ListenerSettings& l) {
        dialogListeners.push_back(l);
        return true;
    });

    EXPECT_EQ(Written(api.store), Written(dialog.store));
    // Without this check, two empty lists would pass as equal.
    EXPECT_FALSE(Written(api.store).empty());
    ASSERT_EQ(apiListeners.size(), 1u);
    EXPECT_EQ(apiListeners[0].port, 5900);
    // "0110000000" has its ones in the second and third places, which are indexes 1 and 2 counted
    // from zero.
    EXPECT_EQ(api.board.settings.commentList.indexes, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(api.board.settings.Clock, 1);
}

TEST(SettingsApi, WhatGetAnswersPutTakesBackUnchanged) {
    BoardFixture f;
    f.board.settings.animatecolor_b = 5;
    // The board holds the face name in cp932 while the API speaks UTF-8, so the name is converted
    // once in each direction during this round trip.
    f.board.settings.font32.lfFaceName = *cp932::FromUtf8("ＭＳ 明朝");
    const ApiValue values = SettingsValues(f.board);
    // Stops the test here if the member is absent, before the next line follows the pointer.
    ASSERT_NE(values.Member("animatecolor_b"), nullptr);
    EXPECT_EQ(values.Member("animatecolor_b")->number, 5);
    EXPECT_EQ(values.Member("Font32")->Member("lfFaceName")->text, "ＭＳ 明朝");
    EXPECT_EQ(values.Member("Schedule")->number, 0);

    const SettingsChange change = ReadSettingsChange(f.board, values);
    ASSERT_TRUE(change.Ok()) << change.refused.front().key << ": "
                             << change.refused.front().message;
    ApplySettingsChange(f.board, change, nullptr);
    // animatecolor_b was set to 5 on the board only, yet it is not written: a value counts as
    // changed against the board's record, not against the store.
    for (const auto& w : f.store.Writes())
        EXPECT_TRUE(w.section == kSectionFont16 || w.section == kSectionFont32)
            << w.section << "/" << w.name;  // only the fonts, as OK without changes
}

TEST(SettingsApi, RunModeIsStoredInTheSameWrite) {
    BoardFixture f;
    const SettingsChange change =
        ReadSettingsChange(f.board, Body({{"Schedule", ApiValue::Int(2)}}));
    ASSERT_TRUE(change.Ok());
    ApplySettingsChange(f.board, change, nullptr);
    // The default -1 lies outside the run modes 0 to 2, so a missing write cannot pass for a
    // stored one.
    EXPECT_EQ(f.store.GetInt(kSectionData, "Schedule", -1), 2);
    EXPECT_EQ(f.board.settings.Schedule, 2);
}

// Leaves out animation and split; a row without them is still accepted.
ApiValue Row(int hour, int minute, const char* comment) {
    return Body({{"hour", ApiValue::Int(hour)},
                 {"minute", ApiValue::Int(minute)},
                 {"comment", ApiValue::String(comment)}});
}

TEST(ScheduleApi, TenRowsWithTheScheduleDialogsChecks) {
    BoardFixture f;
    ApiValue rows = ApiValue::Array();
    // The hours run from 1 to 10 and are all valid, so only the three rows replaced below can be
    // refused.
    for (int i = 1; i <= kScheduleRows; ++i) rows.items.push_back(Row(i, 0, ""));
    rows.items[2] = Row(24, 0, "");
    // "60" is text but still reads as a number, so it gets the range message and not the one for
    // non-integers.
    rows.items[4] = Body({{"minute", ApiValue::String("60")}});
    rows.items[6] = Body({{"split", ApiValue::String("안")}});
    const SettingsChange bad = ReadScheduleChange(f.board, rows);
    // Rows are counted from 1 in a refusal: items[2] is reported as row 3, items[4] as 5 and
    // items[6] as 7.
    const std::vector<SettingsRefusal> expected = {
        {"hour", 3, "0 から 23 までの整数を入力してください。"},
        {"minute", 5, "0 から 59 までの整数を入力してください。"},
        {"split", 7,
         "「안」(U+C548) は電光掲示板に送れない文字です。この文字を除いてから送信してください。"},
    };
    EXPECT_EQ(bad.refused, expected);

    // Each of the nine rows is valid by itself, so the single refusal is about the length of the
    // list.
    ApiValue nine = ApiValue::Array();
    nine.items.assign(9, Row(1, 1, ""));
    EXPECT_EQ(ReadScheduleChange(f.board, nine).refused.size(), 1u);
}

TEST(ScheduleApi, RowsAreStoredAsTheDialogStoresThem) {
    BoardFixture f;
    ApiValue rows = ScheduleValues(f.board);
    ASSERT_EQ(rows.items.size(), size_t(kScheduleRows));
    // items[0] is row 1: it is stored as ScheduleHour1 and kept in schedule[1], so the API's array
    // is one behind the board's index.
    rows.items[0] = Row(7, 45, "1,3");
    rows.items[0].Add("animation", ApiValue::String("2"));
    rows.items[9] = Body({{"split", ApiValue::String("１０")}});  // free text, in cp932
    const SettingsChange change = ReadScheduleChange(f.board, rows);
    ASSERT_TRUE(change.Ok());
    ApplySettingsChange(f.board, change, nullptr);

    EXPECT_EQ(f.store.GetInt(kSectionData, "ScheduleHour1", -1), 7);
    EXPECT_EQ(f.store.GetInt(kSectionData, "ScheduleMin1", -1), 45);
    EXPECT_EQ(f.store.GetString(kSectionData, "ScheduleComment1", ""), "1,3");
    EXPECT_EQ(f.store.GetString(kSectionData, "ScheduleAnimate1", ""), "2");
    EXPECT_EQ(f.store.GetString(kSectionData, "ScheduleSplit10", ""), *cp932::FromUtf8("１０"));
    EXPECT_EQ(f.board.settings.schedule[1].comments, "1,3");
    // Reads the rows back through the API: the split text, stored as cp932 bytes, must come out as
    // UTF-8 again.
    const ApiValue after = ScheduleValues(f.board);
    EXPECT_EQ(after.items[9].Member("split")->text, "１０");
    EXPECT_EQ(after.items[0].Member("minute")->number, 45);
}

}  // namespace
}  // namespace glint
