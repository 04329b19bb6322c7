// SPDX-License-Identifier: MIT
// Faults for save tests: a disk that fills up (the file size limit of this
// process, RLIMIT_FSIZE, makes write() fail with EFBIG, and it holds for root
// too, unlike file modes) and a folder that cannot be written, with helpers
// that look at what a failed save left behind.
#pragma once

#include <errno.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace glint::testing {

// While alive, no file of this process can grow past `bytes`.
class DiskFullAfter {
public:
    explicit DiskFullAfter(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // A write past the limit then fails with EFBIG instead of ending the process.
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    }
    ~DiskFullAfter() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

// Takes write permission away from a folder while alive. Root ignores file
// modes, so the tests that use it only run for other users.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string dir) : dir_(std::move(dir)) { ::chmod(dir_.c_str(), 0555); }
    ~ReadOnlyFolder() { ::chmod(dir_.c_str(), 0755); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::string dir_;
};

inline bool RootIgnoresModes() { return ::geteuid() == 0; }

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename());
    return names;
}

struct Fault {
    const char* name;
    std::function<std::shared_ptr<void>(const std::string& dir)> apply;  // undone on release
    int error;  // errno the failed write leaves
    bool needsUserWithoutRoot = false;
};

// The disk fills up after partWay bytes in the second case: less than the
// file the save writes.
inline std::vector<Fault> Faults(rlim_t partWay = 1000) {
    return {
        {"disk full from the first byte",
         [](const std::string&) { return std::make_shared<DiskFullAfter>(0); }, EFBIG},
        {"disk full part way",
         [partWay](const std::string&) { return std::make_shared<DiskFullAfter>(partWay); }, EFBIG},
        {"folder not writable",
         [](const std::string& dir) { return std::make_shared<ReadOnlyFolder>(dir); }, EACCES,
         true},
    };
}

}  // namespace glint::testing
