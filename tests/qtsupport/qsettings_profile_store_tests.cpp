// SPDX-License-Identifier: MIT
// The settings store against the real INI file: what one QSettings object
// writes, a fresh one reads back, and hand-edited files load as the engine expects.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <ctime>

#include "cp932.h"
#include "display_settings.h"
#include "log_font.h"
#include "mqtt_settings.h"
#include "output_settings.h"
#include "qsettings_profile_store.h"
#include "qt_text.h"
#include "screen_settings.h"
#include "web_credentials.h"

namespace glint {
namespace {

// Runs the QSettings-backed profile store against real files in a temporary config folder. A
// typical test writes through one store or by hand, then reads through a fresh store, a bare
// QSettings or the raw bytes, so that a value has to pass through the disk. Texts are cp932 on the
// store's side and Unicode in the file. Later tests cover how a save treats the file itself:
// foreign keys, links, modification time and access rights.
const QString kApp = QStringLiteral("Glint_board");

class QSettingsStoreTest : public ::testing::Test {
protected:
    // The environment variable and setPath both point at this test's folder. setPath matters from
    // the second test on, since QSettings may have kept the path it looked up earlier in the
    // process; it only affects objects created afterwards. A failed assertion here keeps the test
    // body from running.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }

    QString ConfPath() const { return dir_.path() + "/Kestrel/Glint_board.conf"; }

    // Writes the file as a user editing it by hand would.
    void WriteConf(const QByteArray& text) {
        // QFile does not create missing folders. WriteOnly truncates, so the text replaces an
        // earlier file, and it is flushed when f closes at the end of the call; a store made
        // afterwards finds it complete.
        QDir().mkpath(dir_.path() + "/Kestrel");
        QFile f(ConfPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // A file of its own for each case: QSettings caches a file by its size
    // and time, which a rewrite within the same millisecond may keep.
    SettingsFilePath FreshConf(const QByteArray& text) {
        const QString path = dir_.filePath(QStringLiteral("case%1.conf").arg(++cases_));
        QFile f(path);
        if (!text.isEmpty() && f.open(QIODevice::WriteOnly)) f.write(text);
        return {path};
    }

    QByteArray ReadConf() const {
        QFile f(ConfPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    int cases_ = 0;
};

TEST_F(QSettingsStoreTest, FileLivesUnderKestrelInTheConfigFolder) {
    QSettingsProfileStore store(kApp);
    EXPECT_EQ(store.FileName().toStdString(), ConfPath().toStdString());
}

TEST_F(QSettingsStoreTest, NegativeHeightRoundTripsThroughTheFile) {
    {
        QSettingsProfileStore store(kApp);
        SaveLogFont(store, kSectionFont16, DefaultLogFont(-16));
    }
    // Written as a plain number in the Font16 group.
    const QByteArray conf = ReadConf();
    EXPECT_TRUE(conf.contains("[Font16]")) << conf.toStdString();
    // The newline in the pattern pins the end of the value, so -160 would not match.
    EXPECT_TRUE(conf.contains("lfHeight=-16\n")) << conf.toStdString();

    QSettingsProfileStore fresh(kApp);
    EXPECT_EQ(fresh.GetInt("Font16", "lfHeight", 0), -16);
    EXPECT_EQ(LoadLogFont(fresh, kSectionFont16, -99), DefaultLogFont(-16));
}

TEST_F(QSettingsStoreTest, HandEditedValuesLoadLikeRegistryIntegers) {
    WriteConf(
        "[Font16]\nlfHeight=4294967280\n"
        "[Data]\ncommentspeed=fast\ncommentcolor_e=263\nsplitspeed=65546\n"
        "ScheduleComment1=1,3,5\n");
    QSettingsProfileStore store(kApp);
    // 4294967280 is 2^32 - 16, so as a 32-bit signed number it is -16.
    EXPECT_EQ(store.GetInt("Font16", "lfHeight", 0), -16);
    EXPECT_EQ(store.GetInt("Data", "commentspeed", 50), 50);
    EXPECT_EQ(store.GetInt("Data", "Missing", 77), 77);

    const DisplaySettings s = LoadSettings(store);
    EXPECT_EQ(s.font16.lfHeight, -16);
    EXPECT_EQ(s.commentspeed, 50);
    // 263 is 256 + 7 and just the low byte is kept; for splitspeed, 65546 is 65536 + 10 and the
    // low 16 bits are kept.
    EXPECT_EQ(s.commentcolor_e, 7);
    EXPECT_EQ(s.splitspeed, 10);
    // An unquoted list is still one item-list text.
    EXPECT_EQ(s.schedule[1].comments, "1,3,5");
}

TEST_F(QSettingsStoreTest, TextsRoundTripAsCp932) {
    const std::string face = *cp932::FromUtf8("ＭＳ Ｐ明朝");
    const std::string items = "2,4";
    {
        QSettingsProfileStore store(kApp);
        store.WriteString("Font32", "lfFaceName", face);
        // Holds a comma, which QSettings would read as a list if the value were written without
        // quotes.
        store.WriteString("Data", "ScheduleSplit3", items);
        store.WriteString("Data", "CommentSelect", "0101000000");
        store.WriteString("Data", "ScheduleAnimate1", "");
    }
    // The file holds the text itself, not a serialised variant.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Kestrel", kApp);
    EXPECT_EQ(raw.value("Font32/lfFaceName").toString(), QStringLiteral("ＭＳ Ｐ明朝"));

    QSettingsProfileStore fresh(kApp);
    EXPECT_EQ(fresh.Read("Font32", "lfFaceName"), face);
    EXPECT_EQ(fresh.Read("Data", "ScheduleSplit3"), items);
    EXPECT_EQ(fresh.Read("Data", "CommentSelect"), "0101000000");
    // A key stored empty reads as an empty text, a key that was not written as nullopt.
    EXPECT_EQ(fresh.Read("Data", "ScheduleAnimate1"), "");
    EXPECT_EQ(fresh.Read("Data", "ScheduleAnimate2"), std::nullopt);
}

TEST_F(QSettingsStoreTest, JapaneseFaceNameTypedIntoTheFileLoads) {
    WriteConf("[Font16]\nlfFaceName=IPAゴシック\n");
    QSettingsProfileStore store(kApp);
    EXPECT_EQ(LoadLogFont(store, kSectionFont16, -16).lfFaceName, *cp932::FromUtf8("IPAゴシック"));
}

TEST_F(QSettingsStoreTest, TextWithoutACp932FormReadsAsMissing) {
    // The bytes are the UTF-8 form of U+1F600. The loader falls back to its default of ten ones
    // when the text cannot be converted.
    WriteConf("[Data]\nCommentSelect=\xF0\x9F\x98\x80\n");
    QSettingsProfileStore store(kApp);
    EXPECT_EQ(store.Read("Data", "CommentSelect"), std::nullopt);
    EXPECT_EQ(LoadSettings(store).CommentSelect, "1111111111");
}

// The store writes the file itself; QSettings must read every value back as it
// was given, and a file the store writes is the file QSettings would write.
TEST_F(QSettingsStoreTest, FileIsWrittenInTheFormQSettingsWritesAndReads) {
    // General/Named and TopLevel belong together: QSettings writes keys without a group under
    // [General] and a group really called General as [%General]. The literal after \x01 is split
    // so that f is not taken as a hex digit, and the byte array needs its length because it starts
    // with a zero.
    const QMap<QString, QVariant> values = {
        {"Data/PortNumber", 5800},
        {"Data/Negative", -16},
        {"Data/Japanese", QStringLiteral("ＭＳ Ｐ明朝 電光掲示板")},
        {"Data/Empty", QString()},
        {"Data/Commas", QStringLiteral("1,3,5")},
        {"Data/Separators", QStringLiteral("a;b=c")},
        {"Data/Spaces", QStringLiteral(" edge ")},
        {"Data/Quotes", QStringLiteral("say \"hi\" C:\\path")},
        {"Data/Controls", QStringLiteral("tab\there\nline\x01"
                                         "f\x7f")},
        {"Data/At", QStringLiteral("@home")},
        {"Data/Emoji", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"Data/List", QStringList{QStringLiteral("one"), QStringLiteral("two, three")}},
        {"Data/Bytes", QByteArray("\x00\xFF raw", 6)},
        {"Data/Rect", QRect(1, 2, 3, 4)},
        {"Data/Double", 2.5},
        {"Recent File List/File1", QStringLiteral("/home/ユーザー/anim 1.ani")},
        {"Odd Section %/Key with space", 1},
        {"General/Named", 2},
        {"TopLevel", 3},
        {"Deep/Group/Key", 4},
    };
    QSettings qt(dir_.path() + "/qt.conf", QSettings::NativeFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it) qt.setValue(it.key(), it.value());
    qt.sync();
    QFile written(qt.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = SettingsIniText(values);
    EXPECT_EQ(text.toStdString(), written.readAll().toStdString());

    // The store's own save writes those very bytes.
    {
        QSettingsProfileStore store(SettingsFilePath{dir_.path() + "/store.conf"});
        // Declared after the store, so it is destroyed first, while the store still exists; both
        // are gone before the file is read.
        ProfileWriteBatch batch(store);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            store.SetValue(it.key(), it.value());
    }
    QFile saved(dir_.path() + "/store.conf");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), text.toStdString());

    // A file name QSettings has not opened yet, so the values are parsed from these bytes and not
    // taken from what qt holds in memory.
    QFile ours(dir_.path() + "/ours.conf");
    ASSERT_TRUE(ours.open(QIODevice::WriteOnly));
    ours.write(text);
    ours.close();
    const QSettings back(ours.fileName(), QSettings::NativeFormat);
    // The loop below looks up expected keys only; the count also catches extra ones.
    EXPECT_EQ(back.allKeys().size(), values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant read = back.value(it.key());
        // Numbers come back as their text, like every plain INI value.
        if (it.value().typeId() == QMetaType::Int || it.value().typeId() == QMetaType::Double)
            EXPECT_EQ(read.toString(), it.value().toString()) << it.key().toStdString();
        else
            EXPECT_EQ(read, it.value()) << it.key().toStdString();
    }
}

TEST_F(QSettingsStoreTest, SaveKeepsWhatAnotherProgramWroteMeanwhile) {
    QSettingsProfileStore ours(kApp);
    {
        QSettingsProfileStore other(kApp);
        other.WriteInt("Data", "commentspeed", 120);
        other.SetValue("Recent File List/File1", QStringLiteral("/tmp/ä.ani"));
    }
    // ours was created before other wrote, so the save has to merge with the file as it is now
    // instead of writing back an earlier view.
    ours.WriteInt("Data", "splitspeed", 70);
    EXPECT_FALSE(ours.LastWriteError());
    QSettings raw(ConfPath(), QSettings::NativeFormat);
    EXPECT_EQ(raw.value("Data/commentspeed").toInt(), 120);
    EXPECT_EQ(raw.value("Data/splitspeed").toInt(), 70);
    EXPECT_EQ(raw.value("Recent File List/File1").toString(), QStringLiteral("/tmp/ä.ani"));
    EXPECT_EQ(ours.GetInt("Data", "commentspeed", 0), 120);
}

TEST_F(QSettingsStoreTest, SettingsFileThatIsALinkStaysALink) {
    // A settings file kept with the user's other dotfiles and linked in.
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/dotfiles"));
    const QString real = dir_.path() + "/dotfiles/glint.conf";
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Data]\ncommentspeed=120\n");
    }
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/Kestrel"));
    // A relative target is resolved from the folder of the link, not from the working directory.
    ASSERT_EQ(::symlink("../dotfiles/glint.conf", QFile::encodeName(ConfPath()).constData()), 0);

    QSettingsProfileStore store(kApp);
    EXPECT_EQ(store.GetInt("Data", "commentspeed", 0), 120);
    store.WriteInt("Data", "splitspeed", 70);
    EXPECT_FALSE(store.LastWriteError());

    const QFileInfo link(ConfPath());
    // Renaming a scratch file over ConfPath() would have replaced the link with a plain file.
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), QFileInfo(real).absoluteFilePath());
    const QSettings raw(real, QSettings::NativeFormat);
    EXPECT_EQ(raw.value("Data/commentspeed").toInt(), 120);
    EXPECT_EQ(raw.value("Data/splitspeed").toInt(), 70);
    // The scratch files of the save are gone from both folders.
    EXPECT_EQ(QDir(dir_.path() + "/dotfiles")
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("glint.conf")});
    EXPECT_EQ(QDir(dir_.path() + "/Kestrel")
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Glint_board.conf")});
    EXPECT_EQ(QSettingsProfileStore(kApp).GetInt("Data", "splitspeed", 0), 70);
}

TEST_F(QSettingsStoreTest, RewriteIsNeverTakenForTheFileItReplaced) {
    // QSettings takes a file of the same size and modification time (to the
    // millisecond) for the one it read before. Each rewrite's time is past
    // the old file's, even when the old one's lies ahead of the clock.
    QSettingsProfileStore store(kApp);
    store.WriteInt("Data", "splitspeed", 10);
    const QByteArray path = QFile::encodeName(ConfPath());
    // The access time is left alone; the modification time becomes the current second plus 60 s
    // and 500 ms.
    const timespec ahead[2] = {{0, UTIME_OMIT}, {time(nullptr) + 60, 500 * 1000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), ahead, 0), 0);
    // This read makes QSettings remember the file with its size and time, which is what the next
    // rewrite has to get past.
    EXPECT_EQ(QSettings(ConfPath(), QSettings::NativeFormat).value("Data/splitspeed").toInt(), 10);

    store.WriteInt("Data", "splitspeed", 11);  // same size
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    // Both sides are in milliseconds, the precision of that comparison; 500 is the 500 * 1000000
    // ns set above.
    EXPECT_GT(int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
              int64_t(ahead[1].tv_sec) * 1000 + 500);
    EXPECT_EQ(QSettings(ConfPath(), QSettings::NativeFormat).value("Data/splitspeed").toInt(), 11);
}

TEST_F(QSettingsStoreTest, FileWithAPasswordIsClosedToOthersOnceAndStaysWritable) {
    EXPECT_FALSE(KeepSettingsFileToOwner(ConfPath()));  // no file yet: nothing to close
    WriteConf("[Web]\nPassword=secret\n");
    const QByteArray path = QFile::encodeName(ConfPath());
    // Set outright, because the mode WriteConf leaves depends on the umask.
    ASSERT_EQ(::chmod(path.constData(), 0644), 0);

    EXPECT_TRUE(KeepSettingsFileToOwner(ConfPath()));
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(KeepSettingsFileToOwner(ConfPath()));  // already the owner's alone: no change told

    QSettingsProfileStore store(kApp);
    store.WriteInt("Data", "splitspeed", 10);
    EXPECT_FALSE(store.LastWriteError().has_value());
}

// The board's own sections were read through the cp932 store and their flags
// as integers; files written then must read as they did.
TEST_F(QSettingsStoreTest, OwnSectionsReadFlagsAsStoredBefore) {
    const struct {
        const char* stored;  // the text after "=" in the file; nullptr: not there
        bool on;             // what a flag whose default is off reads as
        bool onByDefault;    // the same for one on by default
    } cases[] = {
        {nullptr, false, true}, {"0", false, false},     {"1", true, true},
        {"2", true, true},      {"-1", true, true},      {"\"1\"", true, true},
        {"true", true, true},   {"false", false, false}, {"yes", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "not stored");
        const QByteArray v = c.stored ? QByteArray(c.stored) : QByteArray();
        QSettingsProfileStore store(FreshConf(c.stored ? "[Display]\nFit=" + v + "\nHeadless=" + v +
                                                             "\n[Output]\nUnlitBlack=" + v +
                                                             "\n[Mqtt]\nTls=" + v + "\n"
                                                       : "[Data]\nStart=1\n"));
        const ScreenSettings screen = LoadScreenSettings(store.Own());
        EXPECT_EQ(screen.Fit, c.on);
        EXPECT_EQ(screen.Headless, c.on);
        EXPECT_EQ(LoadMqttSettings(store.Own(), "host").Tls, c.on);
        EXPECT_EQ(LoadOutputSettings(store.Own()).UnlitBlack, c.onByDefault);
    }
    // A flag as QSettings writes a number or a boolean.
    for (const QVariant& on : {QVariant(1), QVariant(true)}) {
        const SettingsFilePath file = FreshConf({});
        QSettings(file.path, QSettings::NativeFormat).setValue("Display/Headless", on);
        EXPECT_TRUE(LoadScreenSettings(QSettingsProfileStore(file)).Headless)
            << on.toString().toStdString();
    }
}

TEST_F(QSettingsStoreTest, OwnSectionsReadTextsAsUtf8HoweverTheyWereStored) {
    const struct {
        const char* name;
        QByteArray file;     // empty: written through the cp932 store
        std::string expect;  // UTF-8
    } cases[] = {
        {"written as cp932 bytes", {}, "出口"},
        {"typed into the file", "[Mqtt]\nName=出口\n", "出口"},
        {"escaped as older Qt wrote it", "[Mqtt]\nName=\\x51fa\\x53e3\n", "出口"},
        {"commas unquoted", "[Mqtt]\nName=a,b\n", "a,b"},
        {"outside cp932", "[Mqtt]\nName=\xF0\x9F\x98\x80 door\n", "\xF0\x9F\x98\x80 door"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsFilePath file = FreshConf(c.file);
        if (c.file.isEmpty())
            QSettingsProfileStore(file).WriteString(kSectionMqtt, "Name",
                                                    *cp932::FromUtf8(c.expect));
        QSettingsProfileStore store(file);
        EXPECT_EQ(store.Own().Text(kSectionMqtt, "Name"), c.expect);
        EXPECT_EQ(LoadMqttSettings(store.Own(), "host").Name, c.expect);
    }
}

TEST_F(QSettingsStoreTest, OwnSectionsAreWrittenAsUtf8BesideTheCp932Ones) {
    const std::string password = "p\xC3\xA4ss\xE2\x9C\x93";  // ✓ has no cp932 form
    const std::string face = *cp932::FromUtf8("ＭＳ 明朝");
    {
        QSettingsProfileStore store(kApp);
        ProfileWriteBatch batch(store);
        store.Own().SetText("Web", "Password", password);
        store.WriteString("Font16", "lfFaceName", face);
    }
    QSettings raw(ConfPath(), QSettings::NativeFormat);
    EXPECT_EQ(raw.value("Web/Password").toString(), QString::fromStdString(password));
    EXPECT_EQ(raw.value("Font16/lfFaceName").toString(), QStringLiteral("ＭＳ 明朝"));
    QSettingsProfileStore fresh(kApp);
    EXPECT_EQ(fresh.Own().Text("Web", "Password"), password);
    EXPECT_EQ(fresh.Read("Font16", "lfFaceName"), face);
    EXPECT_FALSE(fresh.LastWriteError().has_value());
}

// A password typed into the file proves itself as typed, in UTF-8, even
// with a character cp932 has no code for.
TEST_F(QSettingsStoreTest, AWebPasswordTypedIntoTheFileIsTheOneTyped) {
    const std::string typed = "電光掲示板-✓-2027";
    WriteConf(QByteArray("[Web]\nPassword=") + typed.c_str() + "\n");
    {
        QSettingsProfileStore store(kApp);
        WebCredentials access;
        EXPECT_EQ(access.Load(store), std::vector<std::string>{kLegacyPasswordValue});
        EXPECT_EQ(access.CheckPassword(typed).role, WebRole::Admin);
    }
    QSettingsProfileStore hashed(kApp);
    WebCredentials again;
    EXPECT_TRUE(again.Load(hashed).empty());
    EXPECT_EQ(again.CheckPassword(typed).role, WebRole::Admin);
}

TEST(QtText, ConvertsBothWays) {
    // Some Shift_JIS tables turn 0x5C and 0x7E into a yen sign and an overline; here both have to
    // stay backslash and tilde.
    const std::string bytes = *cp932::FromUtf8("電光掲示板\\~");
    EXPECT_EQ(QStringFromCp932(bytes), QStringLiteral("電光掲示板\\~"));
    EXPECT_EQ(Cp932FromQString(QStringLiteral("電光掲示板\\~")), bytes);
    // NEC row 13 (①) is cp932 only.
    EXPECT_EQ(Cp932FromQString(QStringLiteral("①")), std::string("\x87\x40"));
    EXPECT_EQ(Cp932FromQString(QString::fromUtf8("\xF0\x9F\x98\x80")), std::nullopt);
}

}  // namespace
}  // namespace glint
