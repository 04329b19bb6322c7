// SPDX-License-Identifier: MIT
#include "mosquitto_library.h"

#include <dlfcn.h>

#include <mutex>

namespace glint {
namespace {

struct Loaded {
    MosquittoLibrary functions;
    bool ok = false;
    std::string error;
};

Loaded Load() {
    Loaded l;
    void* handle = dlopen(GLINT_MOSQUITTO_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        l.error = why ? why : "cannot load " GLINT_MOSQUITTO_SONAME;
        return l;
    }
#define GLINT_MOSQUITTO_RESOLVE(name)                                                       \
    l.functions.mosquitto_##name =                                                          \
        reinterpret_cast<decltype(&::mosquitto_##name)>(dlsym(handle, "mosquitto_" #name)); \
    if (!l.functions.mosquitto_##name) {                                                    \
        l.error = GLINT_MOSQUITTO_SONAME " lacks mosquitto_" #name;                         \
        return l;                                                                           \
    }
    GLINT_MOSQUITTO_FUNCTIONS(GLINT_MOSQUITTO_RESOLVE)
#undef GLINT_MOSQUITTO_RESOLVE
    l.functions.mosquitto_lib_init();
    l.ok = true;
    return l;
}

}  // namespace

const MosquittoLibrary* Mosquitto(std::string* error) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.ok && error) *error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace glint
