// SPDX-License-Identifier: MIT
// The words for a failed write: the cause the user can act on, what failed,
// the file on the next line.
#include <gtest/gtest.h>

#include <cerrno>

#include "profile_store.h"
#include "write_failure.h"

namespace glint {
namespace {

TEST(WriteFailureTest, EachCauseIsNamedBeforeWhatFailed) {
    struct Case {
        int error;
        const char* text;
    };
    const Case cases[] = {
        {ENOSPC, "ディスクがいっぱいのため、保存できませんでした。\n/d/a.ani"},
        {EDQUOT, "ディスクがいっぱいのため、保存できませんでした。\n/d/a.ani"},
        {EACCES, "書き込みが許可されていないため、保存できませんでした。\n/d/a.ani"},
        {EPERM, "書き込みが許可されていないため、保存できませんでした。\n/d/a.ani"},
        {EROFS, "保存先が読み取り専用のため、保存できませんでした。\n/d/a.ani"},
        {ENOENT, "保存先のフォルダがないため、保存できませんでした。\n/d/a.ani"},
        {ENOTDIR, "保存先のフォルダがないため、保存できませんでした。\n/d/a.ani"},
        {EISDIR, "同じ名前のフォルダがあるため、保存できませんでした。\n/d/a.ani"},
        {EIO, "保存できませんでした。\n/d/a.ani"},
        {0, "保存できませんでした。\n/d/a.ani"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteFailureText("保存できませんでした。", "/d/a.ani", c.error), c.text)
            << "errno " << c.error;
}

TEST(WriteFailureTest, TheSettingsMessageUsesTheSameWords) {
    EXPECT_EQ(SettingsSaveFailedText({"/c/Glint_board.conf", EROFS, false}),
              "保存先が読み取り専用のため、設定を保存できませんでした。\n/c/Glint_board.conf");
}

}  // namespace
}  // namespace glint
