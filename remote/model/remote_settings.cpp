// SPDX-License-Identifier: MIT
#include "remote_settings.h"

#include <string>

#include "int_field.h"
#include "protocol.h"
#include "remote_texts.h"

namespace glint {

// Loads and stores the address and port, and holds a typed port to the same range as a loaded one.
// Loading leaves connected and clockOn false.
SharedConnection LoadSharedConnection(const ProfileStore& store) {
    SharedConnection shared;
    shared.address = store.GetString(kRemoteSection, kIpAddressValue, std::string());
    const int port = store.GetInt(kRemoteSection, kPortNumberValue, kDefaultPort);
    // Both ends count as valid: 0 and 65535 stay, while -1 or 70000 becomes kDefaultPort.
    shared.port = port < kMinPort || port > kMaxPort ? kDefaultPort : port;
    return shared;
}

void StoreAddress(ProfileStore& store, const std::string& address) {
    store.WriteString(kRemoteSection, kIpAddressValue, address);
}

// Stores the number unchecked; a port from ParsePortText has already passed the range check.
void StorePort(ProfileStore& store, int port) {
    store.WriteInt(kRemoteSection, kPortNumberValue, port);
}

std::variant<int, std::string> ParsePortText(std::string_view text) {
    IntCheck check = CheckIntField(text, {kMinPort, kMaxPort});
    if (check.value) return int{*check.value};
    return std::move(check.message);
}

}  // namespace glint
