// SPDX-License-Identifier: MIT
// A folder where saving fails: read-only for a normal user. Root writes
// through permissions, so for root a file-size limit makes every write of
// more than a few bytes fail instead, as on a full disk.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace glint {

class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::filesystem::path& dir) : dir_(dir) {
        ::chmod(dir_.c_str(), 0555);
        if (::geteuid() == 0) {
            ::getrlimit(RLIMIT_FSIZE, &saved_);
            rlimit small = saved_;
            small.rlim_cur = 16;
            ::setrlimit(RLIMIT_FSIZE, &small);
            oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
            limited_ = true;
        }
    }
    ~UnwritableFolder() {
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &saved_);
            ::signal(SIGXFSZ, oldHandler_);
        }
        ::chmod(dir_.c_str(), 0755);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path dir_;
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
    bool limited_ = false;
};

}  // namespace glint
