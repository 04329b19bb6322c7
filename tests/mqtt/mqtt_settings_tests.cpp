// SPDX-License-Identifier: MIT
// The Mqtt settings section, the topics a board answers to, and the duplicate rule.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <ostream>
#include <random>
#include <set>

#include "mqtt_client.h"
#include "mqtt_discovery.h"
#include "mqtt_settings.h"
#include "profile_store.h"
#include "refusal_throttle.h"

using namespace glint;

TEST(MqttSettings, DefaultsAndTheHostName) {
    MemoryProfileStore store;
    const MqttSettings s = LoadMqttSettings(store, "shop-7.example.com");
    EXPECT_FALSE(s.Enabled());
    EXPECT_EQ(s.Port, 1883);
    EXPECT_FALSE(s.Tls);
    EXPECT_EQ(s.Name, "shop-7.example.com");
    EXPECT_EQ(s.Group, "all");
    EXPECT_EQ(s.DiscoveryPrefix, "homeassistant");
    EXPECT_EQ(LoadMqttSettings(store, "").Name, kFallbackMqttName);
}

TEST(MqttSettings, StoredValuesAreChecked) {
    MemoryProfileStore store;
    store.Write(kSectionMqtt, "Host", "broker.lan");
    store.Write(kSectionMqtt, "Port", "70000");
    store.Write(kSectionMqtt, "Group", "+");
    store.Write(kSectionMqtt, "Tls", "5");
    const MqttSettings s = LoadMqttSettings(store, "host");
    EXPECT_TRUE(s.Enabled());
    EXPECT_EQ(s.Port, 1883);
    EXPECT_EQ(s.Group, "_");
    EXPECT_TRUE(s.Tls);
}

// Names are kept as typed (UTF-8 topic levels); only what would break the
// topic goes. Each gives its own ASCII id for Home Assistant.
TEST(MqttSettings, NamesStayAsTypedExceptWhatBreaksATopic) {
    const struct {
        const char* stored;
        const char* name;
    } cases[] = {
        {"出口", "出口"},
        {"入口", "入口"},
        {"___", "___"},
        {"", "host"},
        {"front/door#1+", "front_door_1_"},
        {"a\tb\x7f", "a_b_"},
        {"x\xC2\x85y", "x_y"},          // a C1 control (NEL)
        {"bad\xFF\xE3\x81", "bad___"},  // not UTF-8
        {"髙島屋 本店", "髙島屋 本店"},
    };
    std::set<std::string> ids;
    for (const auto& c : cases) {
        MemoryProfileStore store;
        store.Write(kSectionMqtt, "Name", c.stored);
        const std::string name = LoadMqttSettings(store, "host").Name;
        EXPECT_EQ(name, c.name) << c.stored;
        const std::string id = AsciiIdOf(name);
        EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char ch) {
            return std::isalnum(uint8_t(ch)) || ch == '_' || ch == '-';
        })) << id;
        EXPECT_EQ(AsciiIdOf(name), id);  // stable
        EXPECT_TRUE(ids.insert(id).second) << "two names share " << id;
    }
    EXPECT_EQ(AsciiIdOf("front-door_2"), "front-door_2");
    EXPECT_NE(AsciiIdOf("出口"), AsciiIdOf("入口"));
    EXPECT_TRUE(ids.count(AsciiIdOf("___")) && AsciiIdOf("___") != AsciiIdOf("host"));
}

TEST(MqttSettings, DiscoveryIsOnOffOrAPrefix) {
    const struct {
        const char* stored;
        const char* prefix;
    } cases[] = {{"1", "homeassistant"},
                 {"0", ""},
                 {"ha", "ha"},
                 {"true", "homeassistant"},
                 {"false", ""},
                 {"home/ha", "home/ha"},
                 {"bad/+", "homeassistant"},
                 {"a//b", "homeassistant"}};
    for (const auto& c : cases) {
        MemoryProfileStore store;
        store.Write(kSectionMqtt, "Discovery", c.stored);
        EXPECT_EQ(LoadMqttSettings(store, "h").DiscoveryPrefix, c.prefix) << c.stored;
    }
}

// The pause after n failed attempts: 1 s doubling, never over 10 s, each
// drawn from the upper half of its span.
TEST(MqttRetry, PausesGrowToTenSecondsWithJitter) {
    std::mt19937 random(41);
    for (int failures = 1; failures <= 40; ++failures) {
        const int span = std::min(1000 << std::min(failures - 1, 8), 10000);
        for (int i = 0; i < 50; ++i) {
            const int pause = MqttRetryPauseMs(failures, random);
            EXPECT_GE(pause, span / 2) << failures;
            EXPECT_LE(pause, span) << failures;
        }
    }
}

// 50 boards lose the broker for 70 s: each is back within about 10 s of its
// return, and not all in the same second.
TEST(MqttRetry, AFleetComesBackSoonAfterAnOutageAndNotInOneBurst) {
    constexpr int kOutageMs = 70000;
    std::mt19937 random(7);
    std::vector<int> back;
    for (int board = 0; board < 50; ++board) {
        int at = 0, failures = 0;
        while (at < kOutageMs) at += MqttRetryPauseMs(++failures, random);
        back.push_back(at);
    }
    const auto [first, last] = std::minmax_element(back.begin(), back.end());
    EXPECT_LE(*last, kOutageMs + MqttClient::kMaxRetrySeconds * 1000);
    EXPECT_GE(*last - *first, 3000);  // spread over seconds, not one burst
}

// A flood of refusals becomes a line a second per reason, and the lines
// together count every refusal.
TEST(RefusalThrottle, OneLineASecondPerReasonCountingTheRest) {
    RefusalThrottle t;
    std::vector<RefusalThrottle::Line> told;
    for (int64_t ms = 0; ms < 10000; ++ms) {
        for (const char* reason : {"slide", "retained"})
            if (auto line = t.Refused(reason, "glint/group/all/slide", ms)) told.push_back(*line);
        for (auto& line : t.Due(ms)) told.push_back(line);
    }
    for (auto& line : t.Due(20000)) told.push_back(line);
    EXPECT_FALSE(t.NextDueMs());
    for (const char* reason : {"slide", "retained"}) {
        uint64_t lines = 0, refused = 0;
        for (const auto& l : told)
            if (l.reason == reason) ++lines, refused += l.refused;
        EXPECT_EQ(refused, 10000u) << reason;
        EXPECT_LE(lines, 11u) << reason;
        EXPECT_GE(lines, 10u) << reason;
    }
    EXPECT_EQ(told[0].refused, 1u);  // the first is told at once
    // A reason that comes back after a quiet second is told at once again.
    EXPECT_TRUE(t.Refused("slide", "t", 30000));
    EXPECT_FALSE(t.Refused("slide", "t", 30500));
    EXPECT_EQ(t.NextDueMs(), 31000);
}

std::optional<std::string> NameOf(const CommandEntry* command) {
    return command ? std::optional<std::string>(command->name) : std::nullopt;
}

struct TopicCase {
    const char* name;
    const char* topic;
    std::optional<std::string> command;  // its name in the command catalogue
};
void PrintTo(const TopicCase& c, std::ostream* os) { *os << c.name; }

class MqttTopicRouting : public ::testing::TestWithParam<TopicCase> {};

TEST_P(MqttTopicRouting, CommandOf) {
    const MqttTopics topics("lobby", "floor2");
    EXPECT_EQ(NameOf(topics.CommandOf(GetParam().topic)), GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    Topics, MqttTopicRouting,
    ::testing::Values(TopicCase{"OwnComment", "glint/lobby/comment", "comment"},
                      TopicCase{"OwnClock", "glint/lobby/clock", "clock"},
                      TopicCase{"GroupSlide", "glint/group/floor2/slide", "slide"},
                      TopicCase{"GroupSplit", "glint/group/floor2/split", "split"},
                      TopicCase{"OtherBoard", "glint/hall/comment", std::nullopt},
                      TopicCase{"OtherGroup", "glint/group/all/slide", std::nullopt},
                      TopicCase{"OwnState", "glint/lobby/state", std::nullopt},
                      TopicCase{"Deeper", "glint/lobby/comment/x", std::nullopt},
                      TopicCase{"PrefixOfName", "glint/lobbyx/comment", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MqttTopics, ABoardNamedGroupStillHearsItsGroup) {
    const MqttTopics topics("group", "all");
    EXPECT_EQ(NameOf(topics.CommandOf("glint/group/all/slide")), "slide");
    EXPECT_EQ(NameOf(topics.CommandOf("glint/group/comment")), "comment");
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

// Home Assistant's entity ids are lower case with '_' only; the ids in the
// topics and unique ids keep the name's own letters.
TEST(MqttDiscovery, EntityIdsAreLowerCaseSlugs) {
    const std::vector<DiscoveryMessage> messages =
        DiscoveryMessages(MqttTopics("Front-Door", "all"), {});
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].topic, "homeassistant/text/Front-Door/comment/config");
    const QJsonObject config = QJsonDocument::fromJson(messages[0].payload).object();
    EXPECT_EQ(config["default_entity_id"].toString(), "text.glint_front_door_comment");
    EXPECT_EQ(config["unique_id"].toString(), "glint_Front-Door_comment");
}
