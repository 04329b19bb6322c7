// SPDX-License-Identifier: MIT
// Requests of the web and MQTT remotes: what reaches the wire, and what is
// refused with which fault.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <ostream>
#include <string>

#include "command_request.h"
#include "frame_reader.h"
#include "protocol.h"

using namespace glint;

namespace {

struct RequestCase {
    std::string name;
    std::function<CommandRequest()> make;
    RequestFault fault;
    std::string wire;      // expected wire text when accepted
    std::string inReason;  // a part of the reason when refused
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

std::string PrintName(const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; }

class CommandRequestTable : public ::testing::TestWithParam<RequestCase> {};

TEST_P(CommandRequestTable, GivesTheWireTextOrTheFaultAndReason) {
    const RequestCase& c = GetParam();
    const CommandRequest request = c.make();
    EXPECT_EQ(request.fault, c.fault) << request.reason.toStdString();
    if (c.fault == RequestFault::None) {
        EXPECT_EQ(request.wireText.toStdString(), c.wire);
        EXPECT_TRUE(request.reason.isEmpty());
    } else {
        EXPECT_TRUE(request.wireText.isEmpty());
        EXPECT_NE(request.reason.toStdString().find(c.inReason), std::string::npos)
            << request.reason.toStdString();
    }
}

const std::string kSlideWords =
    "80000001 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
    "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
    "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
    "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
    "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
    "00000000 00000000 00000000 00000000 00000000 00000000 00000000 FFFFFFFF";
const std::string kSlideWire = "___slide80000001" + std::string(46 * 8, '0') + "ffffffff";

QByteArray ColumnsJson(int count, const QString& word) {
    QStringList words;
    for (int i = 0; i < count; ++i) words << QStringLiteral("\"%1\"").arg(word);
    return QStringLiteral("{\"columns\": [%1]}").arg(words.join(',')).toUtf8();
}

QByteArray Picture(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(0, 0, 0));          // top left: column 0, bit 31
    image.setPixel(47, 31, qRgb(40, 40, 40));     // dark grey is lit too
    image.setPixel(47, 30, qRgb(200, 200, 200));  // light grey is not
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

const std::string kPictureWire = "___slide80000000" + std::string(46 * 8, '0') + "00000001";

INSTANTIATE_TEST_SUITE_P(
    Requests, CommandRequestTable,
    ::testing::Values(
        RequestCase{"CommentInCp932", [] { return CommentRequest(QStringLiteral("A\\~あ")); },
                    RequestFault::None, "_commentA\\~\x82\xa0", ""},
        RequestCase{"CommentFillingTheFrame",
                    [] { return CommentRequest(QString(int(kMaxFrameText - kTagLength), 'x')); },
                    RequestFault::None, "_comment" + std::string(kMaxFrameText - kTagLength, 'x'),
                    ""},
        RequestCase{
            "CommentOneByteOverTheFrame",
            [] { return CommentRequest(QString(int(kMaxFrameText - kTagLength) + 1, 'x')); },
            RequestFault::Unprocessable, "", "1015 バイト以内"},
        RequestCase{"CommentWithACharacterCp932Lacks",
                    [] { return CommentRequest(QStringLiteral("ok\U0001F600")); },
                    RequestFault::Unprocessable, "", "(U+1F600)"},
        RequestCase{"CommentWithTheWiresTerminator",
                    [] { return CommentRequest(QStringLiteral("a") + QChar(u'\0') + "b"); },
                    RequestFault::Unprocessable, "", "U+0000"},
        RequestCase{
            "SplitScrollingHeadlineCutToSixBytes",
            [] { return SplitRequest(QStringLiteral("見出し文字"), QStringLiteral("下"), false); },
            RequestFault::None, "comspl_m\x8c\xa9\x8f\x6f\x82\xb5\x89\xba", ""},
        RequestCase{"SplitFixedShortHeadlinePadded",
                    [] { return SplitRequest(QStringLiteral("A"), QStringLiteral("b"), true); },
                    RequestFault::None, "comspl_sA     b", ""},
        RequestCase{"SplitLowerTooLong",
                    [] { return SplitRequest(QStringLiteral("A"), QString(1010, 'x'), false); },
                    RequestFault::Unprocessable, "", "1009 バイト以内"},
        RequestCase{"SplitHeadlineCp932Lacks",
                    [] { return SplitRequest(QStringLiteral("€"), QStringLiteral("x"), false); },
                    RequestFault::Unprocessable, "", "(U+20AC)"},
        RequestCase{"ClockOn", [] { return ClockRequest(true); }, RequestFault::None, "clock_on",
                    ""},
        RequestCase{"CommentJson", [] { return CommentFromJson(R"({"text": "é"})"); },
                    RequestFault::Unprocessable, "", "(U+00E9)"},
        RequestCase{"CommentJsonNotJson", [] { return CommentFromJson("text=hello"); },
                    RequestFault::BadRequest, "", "JSON"},
        RequestCase{"CommentJsonArray", [] { return CommentFromJson(R"(["x"])"); },
                    RequestFault::BadRequest, "", "JSON"},
        RequestCase{"CommentJsonTextNotString", [] { return CommentFromJson(R"({"text": 5})"); },
                    RequestFault::BadRequest, "", "\"text\""},
        RequestCase{"SplitJsonFixedLeftOut",
                    [] { return SplitFromJson(R"({"headline": "AB", "lower": "c"})"); },
                    RequestFault::None, "comspl_mAB    c", ""},
        RequestCase{
            "SplitJsonFixedNotBoolean",
            [] { return SplitFromJson(R"({"headline": "AB", "lower": "c", "fixed": "yes"})"); },
            RequestFault::BadRequest, "", "\"fixed\""},
        RequestCase{"SplitJsonLowerMissing", [] { return SplitFromJson(R"({"headline": "AB"})"); },
                    RequestFault::BadRequest, "", "\"lower\""},
        RequestCase{"ClockJsonOff", [] { return ClockFromJson(R"({"on": false})"); },
                    RequestFault::None, "clock_of", ""},
        RequestCase{"ClockJsonOnNotBoolean", [] { return ClockFromJson(R"({"on": 1})"); },
                    RequestFault::BadRequest, "", "\"on\""},
        RequestCase{"SlideBareWordsAnyCase",
                    [] { return SlideFromBody(QByteArray::fromStdString(kSlideWords)); },
                    RequestFault::None, kSlideWire, ""},
        RequestCase{
            "SlideWireDigitsInOneRun",
            [] { return SlideFromBody(QByteArray::fromStdString(kSlideWire.substr(8) + "\n")); },
            RequestFault::None, kSlideWire, ""},
        RequestCase{"SlideJsonColumns", [] { return SlideFromBody(ColumnsJson(48, "0000000F")); },
                    RequestFault::None,
                    "___slide" +
                        [] {
                            std::string s;
                            for (int i = 0; i < 48; ++i) s += "0000000f";
                            return s;
                        }(),
                    ""},
        RequestCase{"SlideJson47Columns", [] { return SlideFromBody(ColumnsJson(47, "00000000")); },
                    RequestFault::Unprocessable, "", "48"},
        RequestCase{"SlideJsonShortWord", [] { return SlideFromBody(ColumnsJson(48, "0000000")); },
                    RequestFault::Unprocessable, "", "48"},
        RequestCase{"SlideJsonBroken", [] { return SlideFromBody(R"({"columns": [)"); },
                    RequestFault::BadRequest, "", "JSON"},
        RequestCase{
            "SlideBareWords49",
            [] { return SlideFromBody(QByteArray::fromStdString(kSlideWords + " 00000000")); },
            RequestFault::Unprocessable, "", "48"},
        RequestCase{
            "SlideBareWordNotHex",
            [] { return SlideFromBody(QByteArray::fromStdString("g" + kSlideWords.substr(1))); },
            RequestFault::Unprocessable, "", "48"},
        RequestCase{"SlidePng", [] { return SlideFromPicture(Picture(48, 32, "PNG"), "png"); },
                    RequestFault::None, kPictureWire, ""},
        RequestCase{"SlideBmp", [] { return SlideFromPicture(Picture(48, 32, "BMP"), "bmp"); },
                    RequestFault::None, kPictureWire, ""},
        RequestCase{"SlidePngWrongSize",
                    [] { return SlideFromPicture(Picture(48, 33, "PNG"), "png"); },
                    RequestFault::Unprocessable, "", "サイズが合いません"},
        RequestCase{"SlideBmpGivenAsPng",
                    [] { return SlideFromPicture(Picture(48, 32, "BMP"), "png"); },
                    RequestFault::Unprocessable, "", "PNG"},
        RequestCase{"SlidePngNotAPicture",
                    [] { return SlideFromPicture("\x89PNG garbage", "png"); },
                    RequestFault::Unprocessable, "", "PNG"}),
    PrintName);

TEST(SlideWords, AreTheColumnsTopRowInBit31) {
    const auto screen = ParseSlideWords(kSlideWords);
    ASSERT_TRUE(screen);
    EXPECT_EQ((*screen)[0], 0x80000001u);
    EXPECT_EQ((*screen)[47], 0xFFFFFFFFu);
    // What the board decodes from the wire text is the same screen.
    const Command command = DecodeCommand(SlideRequest(*screen).wireText.toStdString());
    EXPECT_EQ(DecodeSlide(command.payload), screen);
    EXPECT_FALSE(ParseSlideWords(""));
}

}  // namespace
