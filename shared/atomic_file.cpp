// SPDX-License-Identifier: MIT
#include "atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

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

}  // namespace

std::optional<std::string> WriteTarget(const std::string& path) {
    std::string target = path;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        // Nothing there (a new file, or the end of a dangling link): created here.
        if (::lstat(target.c_str(), &st) != 0)
            return errno == ENOENT ? std::optional(target) : std::nullopt;
        if (!S_ISLNK(st.st_mode)) return target;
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
    std::string temp = *target + ".XXXXXX";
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
    std::string scratch = *target + ".XXXXXX";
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
