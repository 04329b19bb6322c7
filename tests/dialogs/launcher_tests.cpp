// SPDX-License-Identifier: MIT
// Which program edits a content file, decided from a described machine.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "launcher.h"

namespace glint {

// Checks which program and arguments are chosen for a text or animation file, with no process
// started. Each test describes a machine through an EditorLookup, whose PATH search is a plain
// function over a set of names, and compares the resulting LaunchRequest values whole. Text files
// give a list in the order to try; animations give one optional launch.
void PrintTo(const LaunchRequest& r, std::ostream* os) {
    *os << r.program.toStdString() << " [" << r.arguments.join(u'|').toStdString() << "] in "
        << r.workingDirectory.toStdString();
}

namespace {

EditorLookup Machine(std::set<QString> onPath, QString visual = {}, QString editor = {}) {
    EditorLookup lookup;
    // The set is captured by copy, because the lookup outlives this call.
    lookup.findOnPath = [onPath](const QString& name) {
        return onPath.count(name) ? "/usr/bin/" + name : QString();
    };
    lookup.visual = visual;
    lookup.editor = editor;
    return lookup;
}

TEST(Launcher, TextFilesGoToTheDesktopOpenerThenAnEditorInATerminal) {
    struct Case {
        const char* name;
        EditorLookup lookup;
        std::vector<LaunchRequest> expected;
    };
    const QString f = "comment2.txt", dir = "/work";
    const LaunchRequest opener{"/usr/bin/xdg-open", {f}, dir};
    const LaunchRequest gvim{"/usr/bin/x-terminal-emulator", {"-e", "gvim", "-f", f}, dir};
    // VISUAL wins over EDITOR. The command is split into words and the file goes last, so "gvim
    // -f" becomes -e, gvim, -f, comment2.txt, while a quoted name with a space stays one word.
    const Case cases[] = {
        {"opener, then the editor",
         Machine({"xdg-open", "x-terminal-emulator"}, "gvim -f"),
         {opener, gvim}},
        {"opener only", Machine({"xdg-open"}, "gvim -f"), {opener}},
        {"visual", Machine({"x-terminal-emulator"}, "gvim -f", "nano"), {gvim}},
        {"editor",
         Machine({"x-terminal-emulator"}, "", "\"my editor\" -x"),
         {LaunchRequest{"/usr/bin/x-terminal-emulator", {"-e", "my editor", "-x", f}, dir}}},
        {"no terminal", Machine({}, "gvim"), {}},
        {"nothing", Machine({"x-terminal-emulator"}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextEditorLaunches(f, dir, c.lookup), c.expected) << c.name;
}

TEST(Launcher, ReelcraftBesideTheSignboardComesBeforeThePath) {
    QTemporaryDir own;
    EditorLookup lookup = Machine({"reelcraft"});
    lookup.ownDirectory = own.path();
    // Not beside it yet: the PATH's.
    EXPECT_EQ(AnimationEditorLaunch("animate4.ani", "/work", lookup),
              (LaunchRequest{"/usr/bin/reelcraft", {"animate4.ani"}, "/work"}));
    // Opening for writing is enough to create the file; its content does not matter, just its
    // presence and permissions.
    QFile beside(QDir(own.path()).filePath("reelcraft"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    // A file that cannot run does not count.
    EXPECT_EQ(AnimationEditorLaunch("animate4.ani", "/work", lookup)->program,
              "/usr/bin/reelcraft");
    beside.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(AnimationEditorLaunch("animate4.ani", "/work", lookup)->program, beside.fileName());
    // With neither a folder of its own nor a hit on the PATH there is no launch at all, rather
    // than a request with an empty program.
    lookup.ownDirectory.clear();
    lookup.findOnPath = [](const QString&) { return QString(); };
    EXPECT_EQ(AnimationEditorLaunch("animate4.ani", "/work", lookup), std::nullopt);
}

}  // namespace
}  // namespace glint
