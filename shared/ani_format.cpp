// SPDX-License-Identifier: MIT
#include "ani_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "atomic_file.h"

namespace glint {
namespace {

// Closes a descriptor on every path out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

bool ReadAll(int fd, uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // error, or the file shrank under us
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

AniReadStatus CheckAniLength(uint64_t length) {
    if (length > kAniMaxBytes) return AniReadStatus::NotAnimation;
    if (length % kAniBytesPerScreen != 0) return AniReadStatus::NotAnimation;
    if (length == 0) return AniReadStatus::Empty;
    return AniReadStatus::Ok;
}

std::vector<AniScreen> DecodeAniScreens(std::span<const uint8_t> bytes) {
    std::vector<AniScreen> screens(bytes.size() / kAniBytesPerScreen);
    for (size_t s = 0; s < screens.size(); ++s) {
        const uint8_t* p = bytes.data() + s * kAniBytesPerScreen;
        for (int c = 0; c < kAniColumns; ++c, p += 4)
            screens[s][c] =
                uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    return screens;
}

std::vector<uint8_t> EncodeAniScreens(std::span<const AniScreen> screens) {
    std::vector<uint8_t> bytes;
    bytes.reserve(screens.size() * kAniBytesPerScreen);
    for (const AniScreen& screen : screens)
        for (uint32_t word : screen)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<uint8_t>(word >> shift));
    return bytes;
}

AniReadResult ReadAniFile(const std::string& path) {
    AniReadResult result;
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) return result;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return result;
    result.status = CheckAniLength(static_cast<uint64_t>(st.st_size));
    if (result.status != AniReadStatus::Ok) return result;
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    if (!ReadAll(f.fd, bytes.data(), bytes.size())) {
        result.status = AniReadStatus::CannotRead;
        return result;
    }
    result.screens = DecodeAniScreens(bytes);
    return result;
}

bool WriteAniFile(const std::string& path, std::span<const AniScreen> screens) {
    return WriteFileAtomically(path, EncodeAniScreens(screens));
}

}  // namespace glint
