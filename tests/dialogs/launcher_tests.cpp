// Which program edits a content file, decided from a described machine.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "launcher.h"

namespace glint {

void PrintTo(const LaunchRequest& r, std::ostream* os) {
    *os << r.program.toStdString() << " [" << r.arguments.join(u'|').toStdString() << "] in "
        << r.workingDirectory.toStdString();
}

namespace {

EditorLookup Machine(std::set<QString> onPath, QString visual = {}, QString editor = {}) {
    EditorLookup lookup;
    lookup.findOnPath = [onPath](const QString& name) {
        return onPath.count(name) ? "/usr/bin/" + name : QString();
    };
    lookup.visual = visual;
    lookup.editor = editor;
    return lookup;
}

TEST(Launcher, TextFilesGoToTheDesktopOpenerElseAnEditorInATerminal) {
    struct Case {
        const char* name;
        EditorLookup lookup;
        std::optional<LaunchRequest> expected;
    };
    const QString f = "comment2.txt", dir = "/work";
    const Case cases[] = {
        {"opener", Machine({"xdg-open", "x-terminal-emulator"}, "gvim"),
         LaunchRequest{"/usr/bin/xdg-open", {f}, dir}},
        {"visual", Machine({"x-terminal-emulator"}, "gvim -f", "nano"),
         LaunchRequest{"/usr/bin/x-terminal-emulator", {"-e", "gvim", "-f", f}, dir}},
        {"editor", Machine({"x-terminal-emulator"}, "", "\"my editor\" -x"),
         LaunchRequest{"/usr/bin/x-terminal-emulator", {"-e", "my editor", "-x", f}, dir}},
        {"no terminal", Machine({}, "gvim"), std::nullopt},
        {"nothing", Machine({"x-terminal-emulator"}), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TextEditorLaunch(f, dir, c.lookup), c.expected) << c.name;
}

TEST(Launcher, ReelcraftBesideTheSignboardComesBeforeThePath) {
    QTemporaryDir own;
    EditorLookup lookup = Machine({"reelcraft"});
    lookup.ownDirectory = own.path();
    // Not beside it yet: the PATH's.
    EXPECT_EQ(AnimationEditorLaunch("animate4.ani", "/work", lookup),
              (LaunchRequest{"/usr/bin/reelcraft", {"animate4.ani"}, "/work"}));
    QFile beside(QDir(own.path()).filePath("reelcraft"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    // A file that cannot run does not count.
    EXPECT_EQ(AnimationEditorLaunch("animate4.ani", "/work", lookup)->program,
              "/usr/bin/reelcraft");
    beside.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(AnimationEditorLaunch("animate4.ani", "/work", lookup)->program, beside.fileName());
    lookup.ownDirectory.clear();
    lookup.findOnPath = [](const QString&) { return QString(); };
    EXPECT_EQ(AnimationEditorLaunch("animate4.ani", "/work", lookup), std::nullopt);
}

}  // namespace
}  // namespace glint
