// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_reader.h"

using namespace glint;
using namespace std::string_literals;

namespace {

// Exercises the framing of texts on a byte stream: a two-byte length, high byte first, then the
// text and a zero byte, with the zero counted in the length. FeedInPieces pushes a stream through
// one FrameReader in chosen cuts, so the reader has to carry a half-read header or text from one
// Feed to the next. Finished frames are appended to the caller's vector, and a length over 1024
// puts the reader in a failed state that later input does not clear.
std::string Frame(const std::string& text) { return EncodeFrame(text).value(); }

// Feeds the stream in pieces of the given sizes (the rest in one piece) and
// returns every frame delivered.
std::vector<std::string> FeedInPieces(const std::string& stream, const std::vector<size_t>& cuts) {
    FrameReader reader;
    std::vector<std::string> frames;
    size_t pos = 0;
    // The cuts may not add up to more than the stream, as substr throws once pos is past the end.
    for (size_t size : cuts) {
        EXPECT_TRUE(reader.Feed(std::string_view(stream).substr(pos, size), frames));
        pos += size;
    }
    EXPECT_TRUE(reader.Feed(std::string_view(stream).substr(pos), frames));
    EXPECT_FALSE(reader.InFrame());
    return frames;
}

}  // namespace

TEST(EncodeFrame, HeaderCountsTextAndTerminatorHighByteFirst) {
    EXPECT_EQ(EncodeFrame("").value(), "\x00\x01\x00"s);
    EXPECT_EQ(EncodeFrame("ok").value(), "\x00\x03ok\x00"s);
    const std::string text255(255, 'x');
    EXPECT_EQ(EncodeFrame(text255).value().substr(0, 2), "\x01\x00"s);
    const std::string longest(kMaxFrameText, 'x');
    // 0x0400 is 1024, so the longest text is 1023 bytes plus its zero.
    EXPECT_EQ(EncodeFrame(longest).value().substr(0, 2), "\x04\x00"s);
    EXPECT_EQ(EncodeFrame(longest).value().size(), 2 + kMaxFrameLength);
    EXPECT_FALSE(EncodeFrame(std::string(kMaxFrameText + 1, 'x')).has_value());
}

TEST(FrameReader, CompletesFramesWhateverTheCuts) {
    const std::string stream = Frame("_commentこんにちは") + Frame("ok") + Frame("");
    const std::vector<std::string> expected = {"_commentこんにちは", "ok", ""};
    // find("ok") - 1 falls between the two length bytes of the second frame, which sit directly
    // before its text.
    struct Case {
        const char* name;
        std::vector<size_t> cuts;
    } cases[] = {
        {"all at once", {}},
        {"header then text", {2}},
        {"header one byte at a time", {1, 1}},
        {"text in several reads", {2, 3, 4, 5}},
        {"cut inside the second header", {static_cast<size_t>(stream.find("ok") - 1)}},
    };
    for (const auto& c : cases) EXPECT_EQ(FeedInPieces(stream, c.cuts), expected) << c.name;

    // Every single byte on its own.
    std::vector<size_t> ones(stream.size(), 1);
    EXPECT_EQ(FeedInPieces(stream, ones), expected);
}

TEST(FrameReader, DeliversNothingBeforeTheLastByte) {
    const std::string frame = Frame("clock_on");
    FrameReader reader;
    std::vector<std::string> frames;
    // Just the closing zero is held back: the text is whole, yet byte 11 of 11 has to arrive
    // first.
    ASSERT_TRUE(reader.Feed(std::string_view(frame).substr(0, frame.size() - 1), frames));
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(reader.InFrame());
    ASSERT_TRUE(reader.Feed(std::string_view(frame).substr(frame.size() - 1), frames));
    EXPECT_EQ(frames, std::vector<std::string>{"clock_on"});
}

TEST(FrameReader, ZeroLengthFrameIsSkippedAndNextHeaderReadNormally) {
    const std::string stream = Frame("first") + "\x00\x00"s + Frame("second");
    EXPECT_EQ(FeedInPieces(stream, {}), (std::vector<std::string>{"first", "second"}));
    // The first frame takes 2 + 5 + 1 = 8 bytes, so the next cut splits the zero-length header in
    // two.
    EXPECT_EQ(FeedInPieces(stream, {8, 1}), (std::vector<std::string>{"first", "second"}));
}

// The literals are broken up because the a and c after \x06 and \x00 would be read as further hex
// digits.
TEST(FrameReader, TextEndsAtFirstZeroAndNeverBeyondTheFrame) {
    // A sender's own bytes after an early 0x00, and a frame with no 0x00 at all.
    const std::string stream =
        "\x00\x06"
        "ab\x00"
        "cd\x00"s +
        "\x00\x03xyz"s + Frame("next");
    EXPECT_EQ(FeedInPieces(stream, {}), (std::vector<std::string>{"ab", "xyz", "next"}));
}

TEST(FrameReader, LengthOver1024IsAProtocolError) {
    struct Case {
        std::string header;
        bool accepted;
    } cases[] = {
        {"\x04\x00"s, true},   // 1024
        {"\x04\x01"s, false},  // 1025
        {"\xff\xff"s, false},
    };
    for (const auto& c : cases) {
        FrameReader reader;
        std::vector<std::string> frames;
        // In the accepted case the 1024 x bytes fill the frame exactly with no zero among them, so
        // they all come back as text.
        std::string stream = Frame("before") + c.header + std::string(1024, 'x');
        EXPECT_EQ(reader.Feed(stream, frames), c.accepted);
        EXPECT_EQ(reader.Failed(), !c.accepted);
        // The frame before the bad header still counts.
        ASSERT_GE(frames.size(), 1u);
        EXPECT_EQ(frames[0], "before");
        if (!c.accepted) {
            EXPECT_EQ(frames.size(), 1u);
            // Once failed, nothing more is delivered.
            EXPECT_FALSE(reader.Feed(Frame("after"), frames));
            EXPECT_EQ(frames.size(), 1u);
        } else {
            EXPECT_EQ(frames.size(), 2u);
            EXPECT_EQ(frames[1], std::string(1024, 'x'));
        }
    }
}

TEST(FrameReader, BadHeaderSplitAcrossReadsIsStillAnError) {
    FrameReader reader;
    std::vector<std::string> frames;
    // 0x04 alone could still begin 0x0400, so the error can only show with the second byte.
    EXPECT_TRUE(reader.Feed("\x04"s, frames));
    EXPECT_FALSE(reader.Feed("\x01"s, frames));
}
