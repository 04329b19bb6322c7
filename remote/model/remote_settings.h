// SPDX-License-Identifier: MIT
// The connection that the remote's pages share, and the remote's stored
// settings (section "Data" of the Glint_remote profile).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "profile_store.h"

namespace glint {

inline constexpr char kRemoteSection[] = "Data";
inline constexpr char kIpAddressValue[] = "IpAddress";
inline constexpr char kPortNumberValue[] = "PortNumber";
inline constexpr int kMinPort = 0;
inline constexpr int kMaxPort = 65535;

// One per process. The pages each open their own TCP connection, but whether
// the user is connected, and the clock, are common to all of them.
struct SharedConnection {
    std::string address;  // cp932, as typed
    int port = 0;
    bool connected = false;
    bool clockOn = false;
};

// Address and port as stored; a missing port, or one outside 0..65535, is 5800.
SharedConnection LoadSharedConnection(const ProfileStore& store);
void StoreAddress(ProfileStore& store, const std::string& address);
void StorePort(ProfileStore& store, int port);

// A port edit's text: the port, or the message that refuses it.
std::variant<int, std::string> ParsePortText(std::string_view text);

}  // namespace glint
