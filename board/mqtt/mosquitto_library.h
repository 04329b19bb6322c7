// SPDX-License-Identifier: MIT
// libmosquitto, loaded when the board first starts an MQTT client rather than
// linked: a board that joins no fleet never maps it, nor the TLS libraries it
// pulls in (about 2 MiB of resident memory and their start-up relocations).
#pragma once

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <string>

namespace glint {

// The functions the client uses, by their own names.
// clang-format off
#define GLINT_MOSQUITTO_FUNCTIONS(X)    \
    X(lib_init)                         \
    X(new)                              \
    X(destroy)                          \
    X(threaded_set)                     \
    X(connect_with_flags_callback_set)  \
    X(message_v5_callback_set)          \
    X(log_callback_set)                 \
    X(username_pw_set)                  \
    X(will_set)                         \
    X(int_option)                       \
    X(tls_set)                          \
    X(strerror)                         \
    X(connack_string)                   \
    X(publish_v5)                       \
    X(disconnect)                       \
    X(connect_bind_v5)                  \
    X(reconnect_async)                  \
    X(socket)                           \
    X(want_write)                       \
    X(loop_read)                        \
    X(loop_write)                       \
    X(loop_misc)                        \
    X(subscribe_v5)                     \
    X(unsubscribe)                      \
    X(unsubscribe_callback_set)         \
    X(property_add_int32)               \
    X(property_add_string_pair)         \
    X(property_read_string_pair)        \
    X(property_free_all)
// clang-format on

struct MosquittoLibrary {
#define GLINT_MOSQUITTO_FIELD(name) decltype(&::mosquitto_##name) mosquitto_##name = nullptr;
    GLINT_MOSQUITTO_FUNCTIONS(GLINT_MOSQUITTO_FIELD)
#undef GLINT_MOSQUITTO_FIELD
};

// The library, loaded and initialised by the first call (thread-safe); null
// when it cannot be loaded, with the reason in *error. Never unloaded.
const MosquittoLibrary* Mosquitto(std::string* error = nullptr);

}  // namespace glint
