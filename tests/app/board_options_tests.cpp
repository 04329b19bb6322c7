// SPDX-License-Identifier: MIT
// Glint_board's command line, the Display section laid under it, and the demo
// folder that --demo runs on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "board_options.h"
#include "board_start.h"
#include "content_folder.h"
#include "demo_folder.h"
#include "display_settings.h"
#include "mqtt_settings.h"
#include "qsettings_profile_store.h"

namespace glint {
namespace {

using Outcome = ParsedBoardOptions::Outcome;

// ParseBoardOptions expects the program name as the first argument, as
// QCoreApplication::arguments() supplies it; the tables can then list the options alone.
ParsedBoardOptions Parse(QStringList args) {
    args.prepend(QStringLiteral("Glint_board"));
    return ParseBoardOptions(args);
}

// Expected result of one command line. The fields after outcome are compared only when the outcome
// is Run.
struct GoodCase {
    QStringList args;
    Outcome outcome;
    bool fit, demo;
    std::optional<int> screen;
    std::optional<QSize> window;
    bool ddp;
};

// Besides the plain forms, the rows fix some finer rules: "--screen=0" works like two arguments,
// the size may be written with a capital X, and an unknown option makes the outcome Error even
// when -h comes first.
TEST(BoardOptions, ReadsEveryOption) {
    const GoodCase cases[] = {
        {{}, Outcome::Run, false, false, {}, {}, false},
        {{"--fit"}, Outcome::Run, true, false, {}, {}, false},
        {{"--screen", "1"}, Outcome::Run, false, false, 1, {}, false},
        {{"--screen=0", "--fit"}, Outcome::Run, true, false, 0, {}, false},
        {{"--window", "960x540"}, Outcome::Run, false, false, {}, QSize(960, 540), false},
        {{"--window", "1X2"}, Outcome::Run, false, false, {}, QSize(1, 2), false},
        {{"--demo", "--ddp", "wled.local"}, Outcome::Run, false, true, {}, {}, true},
        {{"--help"}, Outcome::Help, false, false, {}, {}, false},
        {{"-h", "--bogus"}, Outcome::Error, false, false, {}, {}, false},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ParsedBoardOptions p = Parse(c.args);
        EXPECT_EQ(p.outcome, c.outcome) << p.error.toStdString();
        // Help and Error end here, since their options are not meant to be used.
        if (p.outcome != Outcome::Run) continue;
        EXPECT_EQ(p.options.fit, c.fit);
        EXPECT_EQ(p.options.demo, c.demo);
        EXPECT_EQ(p.options.screen, c.screen);
        EXPECT_EQ(p.options.window, c.window);
        EXPECT_EQ(p.options.ledTargets.ddp.has_value(), c.ddp);
        if (c.ddp) {
            // The row names only a host, so the port has to come from the default.
            EXPECT_EQ(p.options.ledTargets.ddp->port, kDefaultDdpPort);
        }
    }
}

// The rows cover unknown options, stray words, missing values, values just outside their range (-1
// and 256 for --screen, port 0 for --mqtt) and options that exclude each other. In a list for
// --allow the reason must name the bad entry, so a user with a long list can find it.
TEST(BoardOptions, BadCommandLinesSayWhatIsWrong) {
    const struct {
        QStringList args;
        const char* named;  // the reason names this
    } cases[] = {
        {{"--bogus"}, "bogus"},
        {{"stray"}, "stray"},
        {{"--screen", "x"}, "--screen"},
        {{"--screen", "-1"}, "--screen"},
        {{"--screen", "256"}, "--screen"},
        {{"--screen"}, "screen"},  // no value
        {{"--window", "960"}, "--window"},
        {{"--window", "0x540"}, "--window"},
        {{"--window", "960x540x2"}, "--window"},
        {{"--window", "99999x10"}, "--window"},
        {{"--flaschen", ":1337"}, "--flaschen"},
        {{"--listen", "shop-pc"}, "--listen"},
        {{"--listen", "10.0.0.1/8"}, "--listen"},
        {{"--allow", "10.0.0.0/8,10.0.0.0/40"}, "10.0.0.0/40"},
        {{"--mqtt", "broker:0"}, "--mqtt"},
        {{"--mqtt", ":1883"}, "--mqtt"},
        {{"--headless", "--window", "960x540"}, "--headless"},
        {{"--web-password", "root"}, "--web-password"},
        {{"--web-password"}, "web-password"},  // no role
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ParsedBoardOptions p = Parse(c.args);
        EXPECT_EQ(p.outcome, Outcome::Error);
        EXPECT_TRUE(p.error.contains(QLatin1String(c.named))) << p.error.toStdString();
        // The reason has to fit on one line.
        EXPECT_FALSE(p.error.contains(u'\n'));
    }
}

// Blanks around the listen address are trimmed, while the allowed list keeps its text as typed,
// inner blank included. Options that were not given stay unset, which keeps them apart from an
// empty value.
TEST(BoardOptions, ListenAddressAndAllowedListAreTakenForOneRun) {
    const ParsedBoardOptions parsed =
        ParseBoardOptions({"Glint_board", "--listen", " ::1 ", "--allow", "127.0.0.1, ::1/128"});
    ASSERT_EQ(parsed.outcome, ParsedBoardOptions::Outcome::Run) << parsed.error.toStdString();
    EXPECT_EQ(parsed.options.listenAddress, "::1");
    EXPECT_EQ(parsed.options.allowFrom, "127.0.0.1, ::1/128");
    const ParsedBoardOptions none = ParseBoardOptions({"Glint_board"});
    EXPECT_FALSE(none.options.listenAddress);
    EXPECT_FALSE(none.options.allowFrom);
}

TEST(BoardOptions, WebPasswordNamesItsRole) {
    EXPECT_FALSE(Parse({}).options.webPasswordRole);
    // Goes through WebRoleName and back, so the option accepts precisely the names the rest of the
    // program prints for these roles.
    for (WebRole role : {WebRole::Viewer, WebRole::Operator, WebRole::Admin})
        EXPECT_EQ(Parse({"--web-password", WebRoleName(role)}).options.webPasswordRole, role);
}

// An IPv6 address needs brackets when a port follows, and they are not part of the host:
// "[::1]:1884" gives "::1" and 1884.
TEST(BoardOptions, MqttBrokerIsTakenForOneRun) {
    const struct {
        const char* arg;
        HostPort broker;
    } cases[] = {
        {"broker.lan", {"broker.lan", kDefaultMqttPort}},
        {"10.0.0.5:8883", {"10.0.0.5", 8883}},
        {"[::1]:1884", {"::1", 1884}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        const ParsedBoardOptions p = Parse({"--mqtt", c.arg});
        ASSERT_EQ(p.outcome, Outcome::Run) << p.error.toStdString();
        EXPECT_EQ(p.options.mqtt, c.broker);
    }
    EXPECT_FALSE(Parse({}).options.mqtt);
}

// Writes the DDP port as the number 4048, where ReadsEveryOption uses the constant; changing the
// constant therefore fails here.
TEST(LedOutputOptions, CommandLine) {
    struct Case {
        QStringList args;
        bool ok;
        std::optional<HostPort> ddp, flaschen;
    };
    const Case cases[] = {
        {{"Glint_board"}, true, std::nullopt, std::nullopt},
        {{"Glint_board", "--ddp", "wled.local", "--flaschen", "ft:1400"},
         true,
         HostPort{"wled.local", 4048},
         HostPort{"ft", 1400}},
        {{"Glint_board", "--ddp=10.0.0.5:4049"}, true, HostPort{"10.0.0.5", 4049}, std::nullopt},
        {{"Glint_board", "--ddp"}, false, std::nullopt, std::nullopt},
        {{"Glint_board", "--flaschen", "ft:99999"}, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const ParsedBoardOptions p = ParseBoardOptions(c.args);
        const LedOutputTargets& t = p.options.ledTargets;
        EXPECT_EQ(p.outcome == Outcome::Run, c.ok) << c.args.join(' ').toStdString();
        // The error text is empty exactly when the line is accepted, so a caller may rely on
        // either.
        EXPECT_EQ(p.error.isEmpty(), c.ok) << p.error.toStdString();
        if (!c.ok) continue;
        EXPECT_EQ(t.ddp, c.ddp);
        EXPECT_EQ(t.flaschen, c.flaschen);
    }
}

// The list is kept by hand: a new option has to be added here to be covered.
TEST(BoardOptions, HelpListsEveryOption) {
    const QString help = BoardOptionsHelp();
    for (const char* option :
         {"--help", "--fit", "--screen", "--window", "--demo", "--ddp", "--flaschen", "--listen",
          "--allow", "--mqtt", "--headless", "--web-password"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
}

// Lays the command line over the stored ScreenSettings. An option replaces only its own setting,
// so "--screen 0" keeps the stored fit; --window goes further, turning fit on and overriding a
// stored Headless.
TEST(BoardOptions, OptionsOverrideTheDisplaySectionForOneRun) {
    const struct {
        const char* name;
        ScreenSettings stored;
        QStringList args;
        bool fit;
        int screen;
        bool window;
        // Defaulted so that only the rows about running without a window have to mention it.
        bool headless = false;
    } cases[] = {
        {"stored defaults", {}, {}, false, 0, false},
        {"stored fit and screen", {.Fit = true, .Screen = 2}, {}, true, 2, false},
        {"--fit over a fixed setting", {.Fit = false, .Screen = 0}, {"--fit"}, true, 0, false},
        {"--screen over the stored one",
         {.Fit = true, .Screen = 2},
         {"--screen", "0"},
         true,
         0,
         false},
        {"--window fits its panel", {}, {"--window", "640x400"}, true, 0, true},
        {"--headless", {}, {"--headless"}, false, 0, false, true},
        {"stored headless", {.Headless = true}, {}, false, 0, false, true},
        {"--window over a stored headless",
         {.Headless = true},
         {"--window", "640x400"},
         true,
         0,
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedBoardOptions p = Parse(c.args);
        ASSERT_EQ(p.outcome, Outcome::Run);
        const WindowPlacement placement = ResolvePlacement(c.stored, p.options);
        EXPECT_EQ(placement.fit, c.fit);
        EXPECT_EQ(placement.screen, c.screen);
        // Only the presence of a window is compared here; ReadsEveryOption checks its size.
        EXPECT_EQ(placement.window.has_value(), c.window);
        EXPECT_EQ(placement.headless, c.headless);
    }
}

// A file that cannot be opened reads as empty, so a test that must tell a missing file from an
// empty one asks QFileInfo::exists instead.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders as needed and replaces earlier content. ASSERT_TRUE leaves only this
// helper: the calling test goes on, with the failure recorded.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Lays out an installed demo under a temporary home for every test: shipped_ is the original, and
// copy_ is the path where the user's copy is to appear. copy_ is not created here, so each test
// starts as a first run does.
class DemoFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        // The same prefix holds share/glint/demo and, in the tests below, bin, because the
        // installed demo is searched for relative to the program's folder.
        shipped_ = home_.path() + "/prefix/share/glint/demo";
        WriteAll(shipped_ + "/comment1.txt", "\x83\x65\x83\x58\x83\x67");  // テスト in cp932
        // Schedule=2 and Headless=1 differ from the defaults the tests would otherwise see, so
        // reading them back proves that this very file was used.
        WriteAll(DemoSettingsFile(shipped_),
                 "[Data]\nStart=0\nSchedule=2\n[Display]\nHeadless=1\n");
        // Ends the way the demo path does once XDG_DATA_HOME points at home_/data;
        // TheDemoRunsInItsCopyOnItsOwnSettings depends on the match.
        copy_ = home_.path() + "/data/Kestrel/Glint_board/demo";
    }

    QTemporaryDir home_;
    QString shipped_, copy_;
};

// The first call copies everything byte for byte; later calls succeed without touching the
// existing folder.
TEST_F(DemoFolderTest, CopiedOnceAndTheUsersEditsStay) {
    QString error;
    ASSERT_TRUE(CopyDemoOnce(shipped_, copy_, error)) << error.toStdString();
    EXPECT_EQ(ReadAll(copy_ + "/comment1.txt"), ReadAll(shipped_ + "/comment1.txt"));
    EXPECT_EQ(ReadAll(DemoSettingsFile(copy_)), ReadAll(DemoSettingsFile(shipped_)));
    // Nothing of the staging folder is left beside the copy.
    EXPECT_EQ(QDir(QFileInfo(copy_).absolutePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"demo"});

    WriteAll(copy_ + "/comment1.txt", "mine");
    QFile::remove(copy_ + "/comment2.txt");
    WriteAll(shipped_ + "/comment2.txt", "new in the shipped demo");
    // Neither direction is synchronised: the edited comment1.txt is kept, and the comment2.txt
    // added to the shipped demo does not appear in the copy.
    ASSERT_TRUE(CopyDemoOnce(shipped_, copy_, error));
    EXPECT_EQ(ReadAll(copy_ + "/comment1.txt"), "mine");
    EXPECT_FALSE(QFileInfo::exists(copy_ + "/comment2.txt"));
}

// Two ways to fail: a source that does not exist, and a plain file sitting where the folder should
// go. Both must return false with a reason, and the first must leave nothing at the target.
TEST_F(DemoFolderTest, FailuresLeaveNoHalfCopy) {
    QString error;
    EXPECT_FALSE(CopyDemoOnce(home_.path() + "/nowhere", copy_, error));
    EXPECT_TRUE(error.contains("nowhere")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy_));

    WriteAll(copy_, "a file where the folder goes");
    // Emptied so that the reason checked below can only come from the second failure.
    error.clear();
    EXPECT_FALSE(CopyDemoOnce(shipped_, copy_, error));
    EXPECT_FALSE(error.isEmpty());
}

// From prefix/bin the demo is found at prefix/share/glint/demo. Paths are compared in canonical
// form, since the result may contain ".." or pass through a symbolic link.
TEST_F(DemoFolderTest, TheInstalledDemoComesBeforeTheSourceTree) {
    EXPECT_EQ(QDir(ShippedDemoFolder(home_.path() + "/prefix/bin")).canonicalPath(),
              QDir(shipped_).canonicalPath());
    // No installed demo beside the program: the source tree's.
    EXPECT_EQ(QDir(ShippedDemoFolder(home_.path() + "/elsewhere/bin")).canonicalPath(),
              QDir(QStringLiteral(GLINT_SOURCE_DIR "/demo")).canonicalPath());
}

// Runs the whole start with --demo in a private home and checks that every setting is read from
// and written to the copy. The environment and the working folder belong to the process, so they
// are put back for the tests that follow.
TEST_F(DemoFolderTest, TheDemoRunsInItsCopyOnItsOwnSettings) {
    const QString config = home_.path() + "/config";
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    // QSettings gets the folder directly as well, so its native user files go there no matter what
    // path it worked out earlier in the process.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    const QString oldCurrent = QDir::currentPath();
    // A destructor does the undoing because a failing ASSERT returns from the test at once and
    // would skip any code at its end.
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] {
        QDir::setCurrent(oldCurrent);
        // qgetenv gives an empty value for an unset variable, and the XDG rules treat empty like
        // unset, so writing the old value back suits both cases.
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }};

    BoardOptions options;
    options.demo = true;
    BoardStart start = StartBoard(options, home_.path() + "/prefix/bin", true);
    ASSERT_EQ(start.exitCode, 0) << start.error.toStdString();
    // The folder did not exist before the call, so StartBoard itself must have made the copy.
    EXPECT_EQ(QDir(start.folder).canonicalPath(), QDir(copy_).canonicalPath());
    EXPECT_EQ(QDir::currentPath(), oldCurrent) << "the folder is read by its path, never entered";
    ASSERT_TRUE(start.settings);
    const QString settings = start.settings->FileName();
    EXPECT_EQ(QFileInfo(settings).canonicalFilePath(),
              QFileInfo(DemoSettingsFile(copy_)).canonicalFilePath());

    ProfileStore& store = start.Settings();
    // The fallback is 0, so a 2 can only come from the demo's settings file.
    EXPECT_EQ(store.GetInt(kSectionData, "Schedule", 0), 2);
    EXPECT_TRUE(start.placement.headless) << "the window is placed by the demo's own settings";
    store.WriteInt(kSectionData, "Start", 1);
    // The new value has to be in the file already, although the test neither flushes nor closes
    // the store.
    EXPECT_TRUE(ReadAll(settings).contains("Start=1"));
    // The user's own settings file is never made.
    EXPECT_FALSE(QFileInfo::exists(config + "/Kestrel/Glint_board.conf"));
}

// Each row turns the sources on one by one to fix their order: the --folder option, the stored
// folder, the working folder if it has content, and last the question. Declining the question
// leaves the working folder in use.
TEST(ContentFolder, OptionThenStoredThenHereAndOnlyAnEmptyFirstRunAsks) {
    QTemporaryDir here, option, stored, chosen;
    const QString oldCurrent = QDir::currentPath();
    // The resolver takes "here" from the process, so the working folder is moved to an empty one
    // for the length of the test.
    QDir::setCurrent(here.path());
    struct Case {
        const char* name;
        bool withOption, withStored, contentHere;
        QString chosen;  // what the question answers (empty: declined)
        QString expected;
        bool asked;
    } cases[] = {
        {"--folder wins", true, true, false, chosen.path(), option.path(), false},
        {"then the stored folder", false, true, false, chosen.path(), stored.path(), false},
        {"content here: no question", false, false, true, chosen.path(), here.path(), false},
        {"empty first run asks", false, false, false, chosen.path(), chosen.path(), true},
        {"declined: stays here", false, false, false, "", here.path(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share this folder; content left by an earlier row would suppress the question
        // in a later one.
        QFile::remove(here.filePath("animate10.ani"));
        if (c.contentHere) WriteAll(here.filePath("animate10.ani"), "x");
        MemoryProfileStore store;
        if (c.withStored) StoreContentFolder(store, stored.path());
        // Forgets the write made while preparing the row, so the count below holds only what
        // ResolveContentFolder writes.
        store.ClearWrites();
        bool asked = false;
        const std::optional<QString> opt =
            c.withOption ? std::optional<QString>(option.path()) : std::nullopt;
        // Stands in for the folder dialog and notes that it was called; an empty answer means the
        // user declined.
        const QString folder = ResolveContentFolder(opt, store, [&] {
            asked = true;
            return c.chosen;
        });
        EXPECT_EQ(QDir(folder).canonicalPath(), QDir(c.expected).canonicalPath());
        EXPECT_EQ(asked, c.asked);
        // Only an answer is stored.
        EXPECT_EQ(store.Writes().size(), c.asked && !c.chosen.isEmpty() ? 1u : 0u);
        if (c.asked && !c.chosen.isEmpty()) {
            EXPECT_EQ(QDir(StoredContentFolder(store)).canonicalPath(),
                      QDir(c.chosen).canonicalPath());
        }
    }
    // Leaves the temporary folder before its QTemporaryDir removes it at the end of the test.
    QDir::setCurrent(oldCurrent);
}

// Checks the round trip only, not the stored form. ë and é have no cp932 code; 表 has one, 95 5C,
// whose second byte equals an ASCII backslash. The path containing "file:" must come back as a
// path and not be taken for a stored URL.
TEST(ContentFolder, PathsCp932CannotHoldAreStoredAsUrlsAndReadBack) {
    for (const QString& path : {QStringLiteral("/srv/表示/今日"), QStringLiteral("/home/zoë/Café"),
                                QStringLiteral("/srv/file:odd")}) {
        SCOPED_TRACE(path.toStdString());
        MemoryProfileStore store;
        StoreContentFolder(store, path);
        EXPECT_EQ(StoredContentFolder(store), path);
    }
}

}  // namespace
}  // namespace glint
