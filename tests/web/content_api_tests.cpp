// SPDX-License-Identifier: MIT
// The content, settings, schedule and token API as its routes call it: JSON
// in and out, the status of each outcome, admin only, and a log line for each
// change that names who and from where but never what.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <fstream>
#include <iterator>

#include "ani_format.h"
#include "board_fixture.h"
#include "content_api.h"
#include "cp932.h"
#include "gif_export.h"
#include "gif_import.h"

namespace glint {
namespace {

// Calls the content API directly, with no HTTP in between: Ask builds a request with a role and a
// fixed sender, and the tests check the answer, then what reached the files, the profile store,
// the credentials and the log. Files are named relative to the fixture's temporary working folder,
// so each test starts with no content. Within a test the requests build on each other, as a later
// one often checks that a refused one changed nothing. FileBytes gives an empty string for a file
// that cannot be opened.
std::string FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of the web category while it lives.
class WebLog {
public:
    // Qt takes a plain function pointer as handler, so the lambda cannot capture this object and
    // reaches it through the static lines_, which is set before the handler goes in. Messages of
    // other categories are dropped while the object lives, not passed on to the previous handler.
    WebLog() {
        lines_ = &lines;
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& text) {
                // The category may be null, and going through QByteArray compares the text, not
                // the pointers.
                if (context.category && QByteArray(context.category) == "glint.web")
                    *lines_ << text;
            });
    }
    // The old handler comes back before lines_ is cleared, so a message logged in between does not
    // go through a null pointer.
    ~WebLog() {
        qInstallMessageHandler(previous_);
        lines_ = nullptr;
    }
    QStringList lines;

private:
    // Shared by all instances, so only one WebLog may live at a time: a second would take over the
    // lines, and its end would leave the first with a null pointer.
    static inline QStringList* lines_ = nullptr;
    QtMessageHandler previous_;
};

class ContentApiTest : public ::testing::Test, public testing::BoardFixture {
protected:
    // Asks as an admin unless told otherwise. The address given here is the one the log lines are
    // expected to name.
    ContentAnswer Ask(const QByteArray& method, const QString& path, const QByteArray& body = {},
                      WebRole role = WebRole::Admin) {
        return api.Answer({method, path, body, "10.1.2.3", {role, {}}});
    }
    // A body that is not a JSON object gives an empty one, so a missing field reads as "", 0 or
    // false and fails the comparison instead of crashing.
    static QJsonObject Object(const ContentAnswer& a) {
        return QJsonDocument::fromJson(a.body).object();
    }
    static QString ErrorOf(const ContentAnswer& a) { return Object(a).value("error").toString(); }

    // Declared before api, whose initializer uses it. The token test checks this same object to
    // see what the API created and revoked.
    WebCredentials credentials;
    ContentApi api{board, credentials, {}};
};

TEST_F(ContentApiTest, OnlyAnAdminMayUseAnyOfIt) {
    struct Case {
        QByteArray method;
        QString path;
    };
    const Case cases[] = {
        {"GET", "/api/content"},
        {"PUT", "/api/content/comment/1"},
        {"DELETE", "/api/content/split/2"},
        {"GET", "/api/content/animation/3.gif"},
        {"PUT", "/api/content/animation/3"},
        {"GET", "/api/settings"},
        {"PUT", "/api/settings"},
        {"PUT", "/api/schedule"},
        {"POST", "/api/tokens"},
        {"POST", "/api/tokens/revoke"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ContentApi::Owns(c.path)) << c.path.toStdString();
        // Each of the ten routes is tried with three roles, so 30 requests must end in 403
        // whatever their body holds.
        for (WebRole role : {WebRole::None, WebRole::Viewer, WebRole::Operator})
            EXPECT_EQ(Ask(c.method, c.path, R"({"text":"x"})", role).status, 403)
                << c.method.toStdString() << " " << c.path.toStdString() << " "
                << WebRoleName(role);
        // The admin sends an empty object: enough to show that the role is accepted, while the
        // folder must still be empty afterwards.
        EXPECT_NE(Ask(c.method, c.path, "{}").status, 403) << c.path.toStdString();
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));  // nobody but the admin wrote anything
    // Near misses: a longer word, another API's path, and an item number past the last.
    EXPECT_FALSE(ContentApi::Owns("/api/contents"));
    EXPECT_FALSE(ContentApi::Owns("/api/state"));
    EXPECT_FALSE(ContentApi::Owns("/api/content/comment/11"));
}

TEST_F(ContentApiTest, BodiesAreLimitedBeforeTheyAreRead) {
    EXPECT_EQ(ContentApi::RuleFor("PUT", "/api/content/animation/4")->bodyLimit, kMaxAnimationBody);
    EXPECT_EQ(ContentApi::RuleFor("PUT", "/api/content/comment/4")->bodyLimit, kMaxContentBody);
    EXPECT_EQ(ContentApi::RuleFor("PUT", "/api/settings")->bodyLimit, kMaxContentBody);
    EXPECT_EQ(ContentApi::RuleFor("PUT", "/api/settings")->role, WebRole::Admin);
    // A path outside this API has no rule, so a caller has to test the result before dereferencing
    // it, as the lines above can skip only for known routes.
    EXPECT_FALSE(ContentApi::RuleFor("POST", "/api/comment"));
}

TEST_F(ContentApiTest, ACommentIsStoredInCp932OrRefusedWithTheReason) {
    WebLog log;
    const ContentAnswer taken = Ask("PUT", "/api/content/comment/2", R"({"text": "本日は晴天"})");
    ASSERT_EQ(taken.status, 200) << taken.body.toStdString();
    EXPECT_EQ(Object(taken).value("text").toString(), "本日は晴天");
    EXPECT_EQ(FileBytes("comment2.txt"), *cp932::FromUtf8("本日は晴天"));

    // CP932 has no Hangul, so the text cannot be stored; the error names the first character that
    // fails, 안, which is U+C548.
    const ContentAnswer refused = Ask("PUT", "/api/content/comment/2", R"({"text": "안녕"})");
    EXPECT_EQ(refused.status, 422);
    EXPECT_TRUE(ErrorOf(refused).contains("U+C548")) << ErrorOf(refused).toStdString();
    EXPECT_EQ(Ask("PUT", "/api/content/comment/2", "not json").status, 400);
    EXPECT_EQ(Ask("PUT", "/api/content/comment/2", R"({"words": "x"})").status, 400);
    EXPECT_EQ(Ask("PUT", "/api/content/comment/11", R"({"text": "x"})").status, 404);
    // None of the four refused requests touched the file written first.
    EXPECT_EQ(FileBytes("comment2.txt"), *cp932::FromUtf8("本日は晴天"));

    const ContentAnswer list = Ask("GET", "/api/content");
    const QJsonArray comments = Object(list).value("comments").toArray();
    ASSERT_EQ(comments.size(), kItemCount);
    // The array counts from 0 and the paths from 1, so comments[1] is comment 2, and comment 1,
    // never written, is listed as not present.
    EXPECT_EQ(comments[1].toObject().value("text").toString(), "本日は晴天");
    EXPECT_FALSE(comments[0].toObject().value("present").toBool());
    EXPECT_EQ(Object(list).value("animations").toArray().size(), kItemCount);

    EXPECT_EQ(Ask("DELETE", "/api/content/comment/2").status, 200);
    EXPECT_EQ(Ask("DELETE", "/api/content/comment/2").status, 404);

    // Five requests tried to write and two to delete, but only the one success of each is logged;
    // the refusals and the listing add no line.
    ASSERT_EQ(log.lines.size(), 2) << log.lines.join("\n").toStdString();
    EXPECT_EQ(log.lines[0], "admin from 10.1.2.3: comment 2 written");
    EXPECT_EQ(log.lines[1], "admin from 10.1.2.3: comment 2 deleted");
}

TEST_F(ContentApiTest, ASplitTakesEitherRow) {
    ASSERT_EQ(Ask("PUT", "/api/content/split/5", R"({"headline": "本日", "lower": "特売"})").status,
              200);
    // Only the lower row is sent, so the headline stored before must survive; a body with neither
    // row is refused.
    const ContentAnswer lower = Ask("PUT", "/api/content/split/5", R"({"lower": "終了"})");
    ASSERT_EQ(lower.status, 200);
    EXPECT_EQ(Object(lower).value("headline").toObject().value("text").toString(), "本日");
    EXPECT_EQ(Object(lower).value("lower").toObject().value("text").toString(), "終了");
    EXPECT_EQ(Ask("PUT", "/api/content/split/5", R"({})").status, 400);
}

TEST_F(ContentApiTest, AnimationsAsAniOrGifWithTheirPreview) {
    std::vector<AniScreen> screens(2, AniScreen{});
    // The two screens differ, so one that is lost, swapped or repeated shows up in the comparisons
    // below.
    screens[0][0] = 0xFFFFFFFFu;
    screens[1][47] = 0x0000FFFFu;
    const std::vector<uint8_t> ani = EncodeAniScreens(screens);
    const QByteArray aniBody(reinterpret_cast<const char*>(ani.data()), qsizetype(ani.size()));
    ASSERT_EQ(Ask("PUT", "/api/content/animation/1", aniBody).status, 200);
    const ContentAnswer got = Ask("GET", "/api/content/animation/1");
    EXPECT_EQ(got.mime, "application/octet-stream");
    EXPECT_EQ(got.body, aniBody);

    const ContentAnswer preview = Ask("GET", "/api/content/animation/1.gif");
    ASSERT_EQ(preview.status, 200);
    EXPECT_EQ(preview.mime, "image/gif");
    // Reads one screen from each GIF frame whatever its delay, so the preview's two frames compare
    // directly with the two screens uploaded.
    GifImportOptions onePerFrame;
    onePerFrame.onePerFrame = true;
    const auto* p = reinterpret_cast<const uint8_t*>(preview.body.constData());
    EXPECT_EQ(DecodeGifScreens(std::span(p, size_t(preview.body.size())), onePerFrame).screens,
              screens);

    // A GIF of two frames of 100 ms at the board's 50 ms step.
    const std::vector<uint8_t> gif = EncodeAnimatedGif(screens, PictureStyle{}, 100);
    // The same kind of path takes both formats and the request carries no content type, so the
    // body itself has to tell a GIF from an ani.
    const ContentAnswer fromGif =
        Ask("PUT", "/api/content/animation/2",
            QByteArray(reinterpret_cast<const char*>(gif.data()), qsizetype(gif.size())));
    ASSERT_EQ(fromGif.status, 200) << fromGif.body.toStdString();
    // Each frame lasts 100 / 50 = 2 steps, so two frames become four screens, each one stored
    // twice in a row.
    EXPECT_EQ(Object(fromGif).value("screens").toInt(), 4);
    EXPECT_EQ(ReadAniFile("animate2.ani").screens,
              (std::vector<AniScreen>{screens[0], screens[0], screens[1], screens[1]}));

    // Cut after 193 bytes, the data ends inside a screen, and the error says so.
    const ContentAnswer partial = Ask("PUT", "/api/content/animation/3", aniBody.left(193));
    EXPECT_EQ(partial.status, 422);
    EXPECT_TRUE(ErrorOf(partial).contains("画面の途中")) << ErrorOf(partial).toStdString();
    const ContentAnswer brokenGif = Ask("PUT", "/api/content/animation/3", "GIF89a broken");
    EXPECT_EQ(brokenGif.status, 422);
    // Both refused uploads left animation 3 absent. The .gif preview exists for animations only,
    // so the same suffix on a comment is not found.
    EXPECT_EQ(Ask("GET", "/api/content/animation/3").status, 404);
    EXPECT_EQ(Ask("GET", "/api/content/comment/3.gif").status, 404);
}

TEST_F(ContentApiTest, SettingsAreRefusedWithTheDialogsMessageOrStored) {
    WebLog log;
    // The speed 5 is below the minimum of 10 while the colour is valid: only the speed is
    // reported, yet neither is stored. The fallback of -1 shows that the colour key is still
    // absent.
    const ContentAnswer slow =
        Ask("PUT", "/api/settings", R"({"commentspeed": 5, "commentcolor_e": 4})");
    EXPECT_EQ(slow.status, 422);
    EXPECT_EQ(ErrorOf(slow), "10 から 1000 までの整数を入力してください。");
    const QJsonArray refused = Object(slow).value("refused").toArray();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].toObject().value("key").toString(), "commentspeed");
    EXPECT_EQ(store.GetInt(kSectionData, "commentcolor_e", -1), -1);  // all or nothing

    const ContentAnswer taken =
        Ask("PUT", "/api/settings", R"({"commentspeed": 80, "commentcolor_e": 4})");
    ASSERT_EQ(taken.status, 200) << taken.body.toStdString();
    EXPECT_EQ(Object(taken).value("commentspeed").toInt(), 80);
    EXPECT_EQ(store.GetInt(kSectionData, "commentcolor_e", -1), 4);
    // The change reaches the running board as well as the store.
    EXPECT_EQ(board.settings.commentspeed, 80);
    ASSERT_EQ(log.lines.size(), 1);
    // The refused request logged nothing. The line gives the names of the changed keys without
    // their values.
    EXPECT_EQ(log.lines[0], "admin from 10.1.2.3: settings changed (commentcolor_e,commentspeed)");
}

TEST_F(ContentApiTest, TheScheduleIsTenRows) {
    QJsonArray rows;
    for (int i = 0; i < kScheduleRows; ++i)
        rows.append(QJsonObject{{"hour", i}, {"minute", 5 * i}, {"comment", "1,3"}});
    // Hour 24 is just past the range. The answer counts rows from 1, so index 4 is reported as row
    // 5.
    rows[4] = QJsonObject{{"hour", 24}};
    const ContentAnswer bad = Ask("PUT", "/api/schedule", QJsonDocument(rows).toJson());
    EXPECT_EQ(bad.status, 422);
    EXPECT_EQ(Object(bad).value("refused").toArray()[0].toObject().value("row").toInt(), 5);
    EXPECT_EQ(ErrorOf(bad), "0 から 23 までの整数を入力してください。");

    // Replaces the whole row, so its earlier comment "1,3" is gone and must read back as an empty
    // string.
    rows[4] = QJsonObject{{"hour", 23}, {"animation", "2"}};
    const ContentAnswer taken = Ask("PUT", "/api/schedule", QJsonDocument(rows).toJson());
    ASSERT_EQ(taken.status, 200) << taken.body.toStdString();
    // This answer is a JSON array at the top level, so Object() would find nothing in it.
    const QJsonArray stored = QJsonDocument::fromJson(Ask("GET", "/api/schedule").body).array();
    ASSERT_EQ(stored.size(), kScheduleRows);
    EXPECT_EQ(stored[4].toObject().value("hour").toInt(), 23);
    EXPECT_EQ(stored[4].toObject().value("animation").toString(), "2");
    EXPECT_EQ(stored[4].toObject().value("comment").toString(), "");
    // The last row has index 9, hence minute 5 * 9 = 45, and its key in the store ends in 10
    // because the keys count from 1.
    EXPECT_EQ(stored[9].toObject().value("minute").toInt(), 45);
    EXPECT_EQ(store.GetString(kSectionData, "ScheduleComment10", ""), "1,3");
}

TEST_F(ContentApiTest, TokensAreShownOnceAndListedWithoutTheirSecret) {
    const ContentAnswer made =
        Ask("POST", "/api/tokens", R"({"name": "cron", "role": "operator"})");
    ASSERT_EQ(made.status, 201) << made.body.toStdString();
    const QString token = Object(made).value("token").toString();
    EXPECT_TRUE(token.startsWith("cron."));
    EXPECT_EQ(credentials.Check(token.toStdString()).role, WebRole::Operator);
    // A name already in use and an unknown role are both refused, and the list below must still
    // hold one token.
    EXPECT_EQ(Ask("POST", "/api/tokens", R"({"name": "cron", "role": "viewer"})").status, 422);
    EXPECT_EQ(Ask("POST", "/api/tokens", R"({"name": "x", "role": "boss"})").status, 422);

    const ContentAnswer list = Ask("GET", "/api/tokens");
    // The first five characters are "cron.", so mid(5) leaves the secret part, which the list must
    // not contain.
    EXPECT_FALSE(list.body.contains(token.mid(5).toUtf8()));
    const QJsonArray tokens = Object(list).value("tokens").toArray();
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens[0].toObject().value("role").toString(), "operator");

    EXPECT_EQ(Ask("POST", "/api/tokens/revoke", R"({"name": "cron"})").status, 200);
    // The first call removed the name, so a repeat finds nothing, and the token that gave the
    // operator role now gives none.
    EXPECT_EQ(Ask("POST", "/api/tokens/revoke", R"({"name": "cron"})").status, 404);
    EXPECT_EQ(credentials.Check(token.toStdString()).role, WebRole::None);
}

}  // namespace
}  // namespace glint
