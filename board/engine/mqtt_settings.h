// SPDX-License-Identifier: MIT
// The board's place in an MQTT fleet: the Mqtt section of its settings, the
// topics it listens and reports on, and the rule that keeps a command that a
// broker delivers twice from showing twice. Pure; the client lives in board/mqtt.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "command_catalogue.h"
#include "own_settings.h"

namespace glint {

// Section "Mqtt" of the board's settings file (one of its own sections: a
// name as typed, 出口).
inline constexpr char kSectionMqtt[] = "Mqtt";
inline constexpr int kDefaultMqttPort = 1883;
inline constexpr char kDefaultMqttGroup[] = "all";
inline constexpr char kDefaultDiscoveryPrefix[] = "homeassistant";
// Name of a board whose host name has no character a topic can carry.
inline constexpr char kFallbackMqttName[] = "glint";

struct MqttSettings {
    std::string Host;  // empty: no MQTT
    int32_t Port = kDefaultMqttPort;
    std::string User;      // empty: no login
    std::string Password;  // a secret: never logged
    bool Tls = false;      // TLS, checked against CaFile or the system's CA store
    std::string CaFile;
    std::string Name;  // one topic level, UTF-8; the host name when not stored
    std::string Group = kDefaultMqttGroup;
    // Home Assistant discovery: the topic prefix, empty for none. Stored as a
    // flag (on: kDefaultDiscoveryPrefix; off: none) or the prefix itself.
    std::string DiscoveryPrefix = kDefaultDiscoveryPrefix;

    bool Enabled() const { return !Host.empty(); }
};

// Reads the section. A port outside 1..65535
// takes its default; Name and Group are made single topic levels, an empty
// Name becomes hostName's.
MqttSettings LoadMqttSettings(const OwnSettings& store, std::string_view hostName);

// The text as one topic level, as typed: '+', '#', '/', NUL, control
// characters and bytes that are not UTF-8 each become '_'.
std::string MakeTopicLevel(std::string_view utf8);

// True when text is one or more topic levels ("a/b"), none empty, each as
// MakeTopicLevel leaves it.
bool TopicLevels(std::string_view text);

// A name in the letters Home Assistant's ids take ([A-Za-z0-9_-]): the name
// itself when it has no other character, else what is left of it followed by
// a hash of the whole, so that two names never share one id by chance and a
// name always gives the same id.
std::string AsciiIdOf(std::string_view utf8);

// This machine's host name as a topic level (kFallbackMqttName when empty).
std::string DefaultMqttName();

// The topics of one board. Commands come on "<Board()>/<command>" and
// "<GroupBase()>/<command>", a command being a name in the command catalogue.
class MqttTopics {
public:
    MqttTopics(std::string name, std::string group);

    const std::string& Name() const { return name_; }
    std::string Board() const { return "glint/" + name_; }
    std::string GroupBase() const { return "glint/group/" + group_; }
    std::string Status() const { return Board() + "/status"; }
    std::string State() const { return Board() + "/state"; }
    std::string Panel() const { return Board() + "/panel"; }
    std::string Error() const { return Board() + "/error"; }
    // A notification shown, ended or dismissed: {"id", "event"}.
    std::string Notification() const { return Board() + "/notification"; }
    // The panel as a PNG picture (Home Assistant's image entity).
    std::string PanelImage() const { return Board() + "/image"; }
    // Where a board that connects asks whether the name is free (see MqttFleet).
    std::string Claim() const { return Board() + "/claim"; }
    // Subscriptions: "<base>/+" for the board and for its group.
    std::string BoardFilter() const { return Board() + "/+"; }
    std::string GroupFilter() const { return GroupBase() + "/+"; }
    std::string CommandTopic(std::string_view command) const;

    // The command a topic names, nullptr for any other topic (including the
    // board's own status, state, panel and error).
    const CommandEntry* CommandOf(std::string_view topic) const;

private:
    std::string name_, group_;
};

// Remembers the packet identities of recent QoS 1 deliveries. A broker that
// did not see the board's acknowledgement sends the same packet again, with
// the same identity, topic and payload, after a reconnect; that one is a
// duplicate. Identities are reused only after 65535 newer packets, far beyond
// what is kept here.
class MqttDuplicateFilter {
public:
    static constexpr size_t kRemembered = 256;
    // True when this delivery repeats one already taken; otherwise it is
    // remembered. QoS 0 messages (packet identity 0) are never duplicates.
    bool IsDuplicate(int packetId, std::string_view topic, std::string_view payload);
    // A connection without a stored session: the broker resends nothing and
    // counts its identities from the start again, so old ones mean nothing.
    void Forget() { seen_.clear(); }

private:
    struct Seen {
        int packetId;
        size_t hash;
    };
    std::deque<Seen> seen_;
};

}  // namespace glint
