// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "schedule_list.h"

using namespace glint;

TEST(ItemList, ParsesLikeTheScheduleRuntime) {
    struct Case {
        const char* text;
        std::vector<int> items;
    } cases[] = {
        {"", {}},
        {"1", {1}},
        {"1,3,10", {1, 3, 10}},
        {"2,x,5", {2, 5}},
        {"1,,2", {1}},  // the empty token ends the splitting; ",2" is no number
        {",1,2", {}},   // a leading comma ends it at once
        {"1 ,2", {2}},  // blanks make a token not match
        {"2, 3", {2}},
        {"11", {}},
        {"0,01,+1,1x", {}},
        {"10,9,8", {10, 9, 8}},
        {"1,2,", {1, 2}},  // the empty tail matches nothing
        {"1,2,3,4,5,6,7,8,9,10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"1,2,3,4,5,6,7,8,9,10,1", {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // "10,1" is one tail
        {"x,x,x,x,x,x,x,x,x,x,3", {3}},  // skipped tokens do not count towards nine
        {"1,1,1,1,1,1,1,1,1,1", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseItemList(c.text), c.items) << '"' << c.text << '"';
}
