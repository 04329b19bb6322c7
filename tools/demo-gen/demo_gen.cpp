// SPDX-License-Identifier: MIT
// Writes the sample working folder: two comments, one split pair and two
// animations, plus a settings file that selects exactly those items and turns
// the time banner on. Usage: demo-gen FOLDER
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ani_format.h"
#include "atomic_file.h"
#include "cp932.h"

namespace {

using glint::AniScreen;
using glint::kAniColumns;
using glint::kAniRows;
using glint::kAniTopRow;

struct TextFile {
    const char* name;
    const char* utf8;
};

const TextFile kTexts[] = {
    {"comment1.txt", "いらっしゃいませ！　本日も元気に営業中です。"},
    {"comment2.txt", "毎度ありがとうございます。またのお越しをお待ちしております。"},
    {"headline1.txt", "特売日"},
    {"comment_split1.txt", "本日全品１０％引き　お早めにどうぞ！"},
};

void SetDot(AniScreen& s, int column, int row) {
    if (column >= 0 && column < kAniColumns && row >= 0 && row < kAniRows)
        s[column] |= kAniTopRow >> row;
}

// A ball of radius 4 bouncing off the four edges, one position per screen.
std::vector<AniScreen> BouncingBall() {
    constexpr int kRadius = 4;
    constexpr int kScreens = 156;  // two trips across and back
    std::vector<AniScreen> screens;
    int x = kRadius, y = kRadius, dx = 1, dy = 1;
    while (screens.size() < kScreens) {
        AniScreen s{};
        for (int c = -kRadius; c <= kRadius; ++c)
            for (int r = -kRadius; r <= kRadius; ++r)
                if (c * c + r * r <= kRadius * kRadius + 1) SetDot(s, x + c, y + r);
        screens.push_back(s);
        if (x + dx < kRadius || x + dx > kAniColumns - 1 - kRadius) dx = -dx;
        if (y + dy < kRadius || y + dy > kAniRows - 1 - kRadius) dy = -dy;
        x += dx;
        y += dy;
    }
    return screens;
}

// A wipe from left to right that lights the panel column by column, then a
// wipe that darkens it again, then a diagonal stripe sweeping across.
std::vector<AniScreen> Wipes() {
    std::vector<AniScreen> screens;
    for (int n = 1; n <= kAniColumns; ++n) {
        AniScreen s{};
        for (int c = 0; c < n; ++c) s[c] = 0xFFFFFFFFu;
        screens.push_back(s);
    }
    for (int n = 1; n <= kAniColumns; ++n) {
        AniScreen s{};
        for (int c = n; c < kAniColumns; ++c) s[c] = 0xFFFFFFFFu;
        screens.push_back(s);
    }
    for (int shift = -kAniRows; shift < kAniColumns + 8; shift += 2) {
        AniScreen s{};
        for (int c = 0; c < kAniColumns; ++c)
            for (int r = 0; r < kAniRows; ++r)
                if (c - r >= shift && c - r < shift + 8) SetDot(s, c, r);
        screens.push_back(s);
    }
    return screens;
}

// What the signboard's settings store would hold after choosing these items.
const char kSettings[] =
    "[Data]\n"
    "Start=0\n"
    "Schedule=0\n"
    "Clock=0\n"
    "Jikoku=1\n"
    "Comment=1\n"
    "Split=1\n"
    "Animate=1\n"
    "CommentSelect=1100000000\n"
    "SplitSelect=1000000000\n"
    "AnimateSelect=1100000000\n";

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    return glint::WriteFileAtomically(path.string(), std::string_view(bytes));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo-gen FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir / "settings" / "Kestrel", ec);

    for (const TextFile& t : kTexts) {
        std::optional<std::string> bytes = glint::cp932::FromUtf8(t.utf8);
        if (!bytes || !WriteBytes(dir / t.name, *bytes)) {
            std::fprintf(stderr, "demo-gen: cannot write %s\n", t.name);
            return 1;
        }
    }
    if (!glint::WriteAniFile((dir / "animate1.ani").string(), BouncingBall()) ||
        !glint::WriteAniFile((dir / "animate2.ani").string(), Wipes())) {
        std::fprintf(stderr, "demo-gen: cannot write the animations\n");
        return 1;
    }
    if (!WriteBytes(dir / "settings" / "Kestrel" / "Glint_board.conf", kSettings)) {
        std::fprintf(stderr, "demo-gen: cannot write the settings\n");
        return 1;
    }
    return 0;
}
