// The settings store against the real INI file: what one QSettings object
// writes, a fresh one reads back, and hand-edited files load as the engine expects.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "cp932.h"
#include "display_settings.h"
#include "log_font.h"
#include "qsettings_profile_store.h"
#include "qt_text.h"

namespace glint {
namespace {

const QString kApp = QStringLiteral("Glint_board");

class QSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }

    QString ConfPath() const { return dir_.path() + "/Kestrel/Glint_board.conf"; }

    // Writes the file as a user editing it by hand would.
    void WriteConf(const QByteArray& text) {
        QDir().mkpath(dir_.path() + "/Kestrel");
        QFile f(ConfPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QByteArray ReadConf() const {
        QFile f(ConfPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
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
    EXPECT_EQ(store.GetInt("Font16", "lfHeight", 0), -16);
    EXPECT_EQ(store.GetInt("Data", "commentspeed", 50), 50);
    EXPECT_EQ(store.GetInt("Data", "Missing", 77), 77);

    const DisplaySettings s = LoadSettings(store);
    EXPECT_EQ(s.font16.lfHeight, -16);
    EXPECT_EQ(s.commentspeed, 50);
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
    EXPECT_EQ(fresh.Read("Data", "ScheduleAnimate1"), "");
    EXPECT_EQ(fresh.Read("Data", "ScheduleAnimate2"), std::nullopt);
}

TEST_F(QSettingsStoreTest, JapaneseFaceNameTypedIntoTheFileLoads) {
    WriteConf("[Font16]\nlfFaceName=IPAゴシック\n");
    QSettingsProfileStore store(kApp);
    EXPECT_EQ(LoadLogFont(store, kSectionFont16, -16).lfFaceName, *cp932::FromUtf8("IPAゴシック"));
}

TEST_F(QSettingsStoreTest, TextWithoutACp932FormReadsAsMissing) {
    WriteConf("[Data]\nCommentSelect=\xF0\x9F\x98\x80\n");
    QSettingsProfileStore store(kApp);
    EXPECT_EQ(store.Read("Data", "CommentSelect"), std::nullopt);
    EXPECT_EQ(LoadSettings(store).CommentSelect, "1111111111");
}

TEST(QtText, ConvertsBothWays) {
    const std::string bytes = *cp932::FromUtf8("電光掲示板\\~");
    EXPECT_EQ(QStringFromCp932(bytes), QStringLiteral("電光掲示板\\~"));
    EXPECT_EQ(Cp932FromQString(QStringLiteral("電光掲示板\\~")), bytes);
    // NEC row 13 (①) is cp932 only.
    EXPECT_EQ(Cp932FromQString(QStringLiteral("①")), std::string("\x87\x40"));
    EXPECT_EQ(Cp932FromQString(QString::fromUtf8("\xF0\x9F\x98\x80")), std::nullopt);
}

}  // namespace
}  // namespace glint
