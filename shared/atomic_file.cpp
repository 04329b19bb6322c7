// SPDX-License-Identifier: MIT
#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>

namespace glint {
namespace {

bool WriteAll(int fd, const uint8_t* data, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, data + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Mode for the new file: the target's own if it exists, else what a plain
// create would give under the current umask.
mode_t NewFileMode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The link's text; nullopt with errno set when it cannot be read.
std::optional<std::string> ReadLink(const std::string& path) {
    std::string text(PATH_MAX, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0) return std::nullopt;
        if (size_t(n) < text.size()) {
            text.resize(size_t(n));
            return text;
        }
        text.resize(text.size() * 2);  // may have been cut: read again with room to spare
    }
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sticky-folder rule of fs.protected_symlinks: in a sticky folder anyone
// may write, a link is followed only when we or the folder's owner own it, so
// nobody can plant a link there that turns our save against another file.
bool MayFollow(const std::string& link, const struct stat& linkStat) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) return true;  // the write fails there anyway
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == folder.st_uid;
}

constexpr std::string_view kTempTag = ".glint-";
constexpr int kTempSuffix = 6;               // mkstemp's XXXXXX
constexpr std::time_t kStaleSeconds = 3600;  // no save takes this long

// Our process id in a temporary name beside target: ".<name>.glint-<pid>-XXXXXX".
std::optional<long> TemporaryOwnerPid(const std::string& entry, const std::string& name) {
    const std::string prefix = "." + name + std::string(kTempTag);
    if (entry.size() <= prefix.size() + 1 + kTempSuffix || entry.compare(0, prefix.size(), prefix))
        return std::nullopt;
    const size_t dash = entry.size() - kTempSuffix - 1;
    if (entry[dash] != '-') return std::nullopt;
    long pid = 0;
    const char* first = entry.data() + prefix.size();
    const char* last = entry.data() + dash;
    const auto [end, ec] = std::from_chars(first, last, pid);
    if (ec != std::errc() || end != last || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

std::string TemporaryPatternBeside(const std::string& target) {
    const std::string folder = FolderOf(target);
    std::string pattern = (target.find('/') == std::string::npos ? std::string() : folder + "/");
    pattern +=
        "." + NameOf(target) + std::string(kTempTag) + std::to_string(::getpid()) + "-XXXXXX";
    return pattern;
}

void RemoveStaleTemporaries(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        const std::optional<long> pid = TemporaryOwnerPid(entry, name);
        if (!pid) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (st.st_uid != ::geteuid() || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) continue;
        const bool gone = *pid != ::getpid() && ::kill(pid_t(*pid), 0) != 0 && errno == ESRCH;
        if (!gone && now - st.st_mtime < kStaleSeconds) continue;
        std::error_code ec;
        std::filesystem::remove_all(folder + "/" + entry, ec);
    }
    ::closedir(dir);
}

std::optional<std::string> WriteTarget(const std::string& path) {
    std::string target = path;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        // Nothing there (a new file, or the end of a dangling link): created here.
        if (::lstat(target.c_str(), &st) != 0)
            return errno == ENOENT ? std::optional(target) : std::nullopt;
        if (!S_ISLNK(st.st_mode)) return target;
        if (!MayFollow(target, st)) {
            errno = EACCES;
            return std::nullopt;
        }
        const std::optional<std::string> link = ReadLink(target);
        if (!link) return std::nullopt;
        if (link->empty()) {
            errno = ENOENT;
            return std::nullopt;
        }
        if (link->front() == '/') {
            target = *link;
        } else {
            const size_t slash = target.rfind('/');
            target = slash == std::string::npos ? *link : target.substr(0, slash + 1) + *link;
        }
    }
    errno = ELOOP;
    return std::nullopt;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    const std::optional<std::string> target = WriteTarget(path);
    if (!target) return false;
    // A file nobody may write is not ours to replace, however writable its folder.
    struct stat st {};
    if (::stat(target->c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if ((st.st_mode & 0222) == 0) {
            errno = EROFS;
            return false;
        }
        if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
            return false;
    }
    RemoveStaleTemporaries(*target);
    std::string temp = TemporaryPatternBeside(*target);
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, NewFileMode(*target)) == 0 && WriteAll(fd, bytes.data(), bytes.size()) &&
              ::fsync(fd) == 0;
    // errno of the first step that failed, for the caller's message.
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), target->c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
    }
    return ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    return WriteFileAtomically(
        path,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

int WriteErrorBeside(const std::string& path, size_t size) {
    const std::optional<std::string> target = WriteTarget(path);
    if (!target) return errno;
    std::string scratch = TemporaryPatternBeside(*target);
    const int fd = ::mkstemp(scratch.data());
    if (fd < 0) return errno;
    static constexpr std::array<uint8_t, 4096> kZeros{};
    bool ok = true;
    for (size_t left = size; ok && left > 0;) {
        const size_t chunk = std::min(left, kZeros.size());
        ok = WriteAll(fd, kZeros.data(), chunk);
        left -= chunk;
    }
    ok = ok && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) error = errno;
    ::unlink(scratch.c_str());
    return error;
}

}  // namespace glint
