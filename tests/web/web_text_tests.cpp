// SPDX-License-Identifier: MIT
// Text through the real web remote in process: 髙, 﨑 and ⅰ (the IBM
// extension rows) posted as UTF-8 JSON reach the panel drawn, as their
// NEC-selected codes sent directly are.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <memory>

#include "board_fixture.h"
#include "board_server.h"
#include "server_hub.h"
#include "split_display.h"
#include "wait_for.h"
#include "web_remote.h"

using namespace glint;
using glint::testing::WaitFor;

namespace {

// Posts a split as JSON to a web remote listening on a loopback port, then compares the headline
// row the board drew with that of a second board loaded directly with cp932 bytes. The fixture
// holds the whole chain from HTTP client to board, and the test steps the server itself while it
// waits, since the posted split shows through those steps.
constexpr char kPassword[] = "a password of twenty";

class WebTextTest : public ::testing::Test, public glint::testing::BoardFixture {
protected:
    void SetUp() override {
        UseRealFonts();
        board.flags.mode = RunMode::Server;
        board.flags.serverScroll = ServerScroll::Running;
        web.SetPassword(kPassword);
        // Port 0 asks the system for a free port; Post reads the number back from web.Port().
        ASSERT_TRUE(web.Start(0, QHostAddress::LocalHost)) << web.ErrorText().toStdString();
    }

    // Posts body to path with the password; the HTTP status.
    int Post(const QString& path, const QByteArray& body) {
        QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1%2").arg(web.Port()).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", QByteArray("Bearer ") + kPassword);
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        EXPECT_TRUE(WaitFor([&] { return reply->isFinished(); }));
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    // Each of the first three members is built from the one above it, so this order must stay;
    // destruction then runs in reverse, the remote going before the hub and server.
    BoardServer server{board};
    glint::testing::ServerHub hub{server};
    WebRemote web{hub.hub};
    QNetworkAccessManager network;
};

}  // namespace

TEST_F(WebTextTest, IbmExtensionKanjiOfASplitAreDrawn) {
    // 202 means accepted, not drawn, hence the wait below.
    ASSERT_EQ(Post("/api/split", R"({"headline": "髙﨑ⅰ", "lower": "ⅰ"})"), 202);
    ASSERT_TRUE(WaitFor([&] {
        while (server.Step()) {
        }
        return server.Status().showing == ShowingKind::Split;
    }));
    Board reference(host, clock, store);
    reference.CreateFonts(factory);
    // Two bytes per character: EE E0, ED 95 and EE EF for the headline, then EE EF again for the
    // lower text.
    LoadSplitTexts(reference, "\xEE\xE0\xED\x95\xEE\xEF", "\xEE\xEF");
    EXPECT_EQ(board.display.HeadlineRow, reference.display.HeadlineRow);
    // Two blank rows would compare equal too, so each 16-column cell must also hold a lit dot;
    // cell 2 covers words 32 to 47.
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_TRUE(std::any_of(board.display.HeadlineRow.begin() + 16 * cell,
                                board.display.HeadlineRow.begin() + 16 * cell + 16,
                                [](uint16_t w) { return w != 0; }))
            << "character " << cell;
}
