// SPDX-License-Identifier: MIT
// Names and kinds of exported code files. What the files hold is read back by
// a C compiler, Python and Qt's JSON reader in the picture and widget tests.
#include <gtest/gtest.h>

#include "code_export.h"

namespace glint {
namespace {

TEST(CodeExport, NamesAreIdentifiersInEveryLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"/work/demo/animate1.ani", "animate1"},
        {"out.h", "out"},
        {"My Sign-2.JSON", "my_sign_2"},
        {"/x/1st.py", "screens1st"},
        {"/x/.h", "h"},  // a dot file has no extension to drop
        {"ｱﾆﾒ.c", "screens"},
        {"dir.v2/anim.c", "anim"},
        {"__a__b__.h", "a_b"},
    };
    for (const auto& [path, name] : cases) {
        const std::string got = CodeName(path);
        EXPECT_EQ(got, name) << path;
        // Only what C and Python take in a name, starting with a letter.
        ASSERT_FALSE(got.empty());
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(got[0]))) << path;
        for (char c : got) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    }
}

TEST(CodeExport, TheExtensionChoosesTheFormat) {
    EXPECT_EQ(CodeFormatForPath("a.h"), CodeFormat::CHeader);
    EXPECT_EQ(CodeFormatForPath("a.H", true), CodeFormat::ArduinoHeader);
    EXPECT_EQ(CodeFormatForPath("a.c", true), CodeFormat::CSource);
    EXPECT_EQ(CodeFormatForPath("dir/a.py"), CodeFormat::Python);
    EXPECT_EQ(CodeFormatForPath("a.Json"), CodeFormat::Json);
    for (const char* other : {"a.gif", "a.hh", "a.cpp", "json", ".h", "a.h.txt"})
        EXPECT_EQ(CodeFormatForPath(other), std::nullopt) << other;
}

}  // namespace
}  // namespace glint
