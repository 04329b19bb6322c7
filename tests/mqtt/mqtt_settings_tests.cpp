// SPDX-License-Identifier: MIT
// The Mqtt settings section, the topics a board answers to, and the duplicate rule.
#include <gtest/gtest.h>

#include <ostream>

#include "mqtt_settings.h"

using namespace glint;

// Checks what lies between stored settings and a board's commands: loading the section with
// defaults and clean-up, matching a topic to the board's own name or group, and dropping a packet
// delivered twice. Each test builds its own store, topics or filter, so nothing carries over. The
// clean-up matters to the matching, since a slash, plus or hash inside a name has a meaning of its
// own in MQTT topics.
TEST(MqttSettings, DefaultsAndTheHostName) {
    MemoryProfileStore store;
    const MqttSettings s = LoadMqttSettings(store, "shop-7.example.com");
    EXPECT_FALSE(s.Enabled());
    EXPECT_EQ(s.Port, 1883);
    EXPECT_EQ(s.Tls, 0);
    // Dots turn into underscores while the hyphen and digits stay.
    EXPECT_EQ(s.Name, "shop-7_example_com");
    EXPECT_EQ(s.Group, "all");
    EXPECT_EQ(s.Discovery, 1);
    // Nothing usable is left of a name made of slashes, so the fallback stands in for an empty
    // topic level.
    EXPECT_EQ(LoadMqttSettings(store, "//").Name, kFallbackMqttName);
}

TEST(MqttSettings, StoredValuesAreCheckedAndMadeTopicSafe) {
    MemoryProfileStore store;
    store.Write(kSectionMqtt, "Host", "broker.lan");
    // Above 65535, the highest TCP port, so the load gives the default 1883, not a clamped 65535.
    store.Write(kSectionMqtt, "Port", "70000");
    store.Write(kSectionMqtt, "Name", "front/door#1");
    store.Write(kSectionMqtt, "Group", "+");
    // An out-of-range switch comes back as 1, not as the default 0.
    store.Write(kSectionMqtt, "Tls", "5");
    store.Write(kSectionMqtt, "Discovery", "0");
    const MqttSettings s = LoadMqttSettings(store, "host");
    EXPECT_TRUE(s.Enabled());
    EXPECT_EQ(s.Port, 1883);
    EXPECT_EQ(s.Name, "front_door_1");
    EXPECT_EQ(s.Group, "all");  // nothing of "+" is left
    EXPECT_EQ(s.Tls, 1);
    EXPECT_EQ(s.Discovery, 0);
}

struct TopicCase {
    const char* name;
    const char* topic;
    // Empty when the topic must be ignored.
    std::optional<MqttCommand> command;
};
void PrintTo(const TopicCase& c, std::ostream* os) { *os << c.name; }

class MqttTopicRouting : public ::testing::TestWithParam<TopicCase> {};

TEST_P(MqttTopicRouting, CommandOf) {
    const MqttTopics topics("lobby", "floor2");
    EXPECT_EQ(topics.CommandOf(GetParam().topic), GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    Topics, MqttTopicRouting,
    ::testing::Values(TopicCase{"OwnComment", "glint/lobby/comment", MqttCommand::Comment},
                      TopicCase{"OwnClock", "glint/lobby/clock", MqttCommand::Clock},
                      TopicCase{"GroupSlide", "glint/group/floor2/slide", MqttCommand::Slide},
                      TopicCase{"GroupSplit", "glint/group/floor2/split", MqttCommand::Split},
                      TopicCase{"OtherBoard", "glint/hall/comment", std::nullopt},
                      TopicCase{"OtherGroup", "glint/group/all/slide", std::nullopt},
                      TopicCase{"OwnState", "glint/lobby/state", std::nullopt},
                      TopicCase{"Deeper", "glint/lobby/comment/x", std::nullopt},
                      TopicCase{"PrefixOfName", "glint/lobbyx/comment", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Own topics and group topics both start with glint/group/ here, so the number of levels has to
// tell them apart.
TEST(MqttTopics, ABoardNamedGroupStillHearsItsGroup) {
    const MqttTopics topics("group", "all");
    EXPECT_EQ(topics.CommandOf("glint/group/all/slide"), MqttCommand::Slide);
    EXPECT_EQ(topics.CommandOf("glint/group/comment"), MqttCommand::Comment);
}

TEST(MqttDuplicateFilter, APacketDeliveredAgainIsDroppedOnce) {
    MqttDuplicateFilter f;
    EXPECT_FALSE(f.IsDuplicate(7, "glint/a/comment", "hello"));
    EXPECT_TRUE(f.IsDuplicate(7, "glint/a/comment", "hello"));
    // Another packet with the same text is a new command, as is QoS 0.
    EXPECT_FALSE(f.IsDuplicate(8, "glint/a/comment", "hello"));
    // MQTT gives QoS 0 packets no identifier, so 0 can't mark a repeat, however often it comes.
    EXPECT_FALSE(f.IsDuplicate(0, "glint/a/comment", "hello"));
    EXPECT_FALSE(f.IsDuplicate(0, "glint/a/comment", "hello"));
    // The same identity on other content: the broker counted round.
    EXPECT_FALSE(f.IsDuplicate(7, "glint/a/comment", "bye"));
    // A fresh session starts the identities over.
    f.Forget();
    // Id 8 with this text was seen above, so false shows that Forget emptied the filter. The call
    // also records 8 again for the eviction check below.
    EXPECT_FALSE(f.IsDuplicate(8, "glint/a/comment", "hello"));
    // Only the latest kRemembered are kept.
    for (int id = 100; id < 100 + int(MqttDuplicateFilter::kRemembered); ++id)
        EXPECT_FALSE(f.IsDuplicate(id, "t", "p"));
    // The loop added kRemembered newer packets, which pushed 8 out.
    EXPECT_FALSE(f.IsDuplicate(8, "glint/a/comment", "hello"));
    EXPECT_TRUE(f.IsDuplicate(100 + int(MqttDuplicateFilter::kRemembered) - 1, "t", "p"));
}
