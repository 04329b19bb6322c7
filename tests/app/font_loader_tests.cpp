// SPDX-License-Identifier: MIT
// The start-up font loader: any order of its calls ends, neither hangs nor
// throws nor ends the process, and leaves the real fonts usable from here.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <string>
#include <vector>

#include "dialog_units.h"
#include "font_loader.h"

namespace glint {
namespace {

TEST(FontLoader, EveryOrderOfCallsEndsWithTheFontsUsable) {
    enum Call { LoadQt, Wait };
    const struct {
        std::string name;
        std::vector<Call> calls;  // then the loader goes out of scope
    } cases[] = {
        {"as the board does", {LoadQt, Wait}},
        {"fontconfig alone", {Wait}},
        {"dropped unwaited", {}},
        {"dropped with Qt's database loading", {LoadQt}},
        {"waited twice", {LoadQt, Wait, Wait}},
        {"told after waiting", {Wait, LoadQt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            FontLoader loader;
            for (Call call : c.calls) {
                if (call == LoadQt)
                    loader.LoadQtDatabase();
                else
                    loader.Wait();
            }
        }
        EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("IPAPGothic")));
        EXPECT_EQ(QFontInfo(TemplateFont()).family(), QStringLiteral("IPAPGothic"));
    }
}

}  // namespace
}  // namespace glint
