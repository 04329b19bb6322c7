// SPDX-License-Identifier: MIT
#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "cp932.h"
#include "text_encoding.h"

namespace glint {
namespace {

enum class FileError { Missing, Other, TooLarge };

// Closes the descriptor on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

void Report(Board& board, const std::string& name, FileError error) {
    DisplayState& d = board.display;
    d.TextLength = 0;
    if (error == FileError::TooLarge && !board.flags.startupLoading) board.host.ShowCursor(true);
    board.host.ShowWarning(FileErrorMessage(name, error == FileError::Missing), kFileErrorCaption);
    if (error == FileError::TooLarge) BlankColumns(d, kTooLargeBlankUnit);
}

FileError ErrorOf(int err) { return err == ENOENT ? FileError::Missing : FileError::Other; }

// Reads exactly size bytes unless the file shrank meanwhile; -1 on a read error.
ssize_t ReadAll(int fd, uint8_t* out, size_t size) {
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

std::string FullPath(const std::string& name) {
    std::string path = cp932::ToUtf8(name);
    if (!path.empty() && path.front() == '/') return path;
    std::array<char, PATH_MAX> here{};
    if (!::getcwd(here.data(), here.size())) return path;
    return std::string(here.data()) + (here[1] ? "/" : "") + path;
}

}  // namespace

std::string FileErrorMessage(const std::string& name, bool missing) {
    return missing ? FullPath(name) + kFileMissingSuffix
                   : cp932::ToUtf8(name) + kFileTooLargeSuffix;
}

bool LoadTextFile(Board& board, const std::string& name) {
    static_assert(kTextFileLimit <= kTextBufferBytes, "a file under the limit must fit the buffer");
    // Folders, pipes and devices are refused before opening, so nothing blocks;
    // O_NONBLOCK and the second check cover a file swapped in between.
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        Report(board, name, ErrorOf(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Report(board, name, FileError::Other);
        return false;
    }
    Descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        Report(board, name, ErrorOf(errno));
        return false;
    }
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Report(board, name, FileError::Other);
        return false;
    }
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) >= kTextFileLimit) {
        Report(board, name, FileError::TooLarge);
        return false;
    }
    DisplayState& d = board.display;
    ssize_t got = ReadAll(fd.Get(), d.TextBuffer.data(), static_cast<size_t>(st.st_size));
    if (got < 0) {
        Report(board, name, FileError::Other);
        return false;
    }
    d.TextLength = static_cast<uint32_t>(got);
    const DecodedText text = DecodeTextFile(
        std::string_view(reinterpret_cast<const char*>(d.TextBuffer.data()), d.TextLength));
    if (text.wasUtf8) SetTextBuffer(d, text.cp932);
    if (!text.unmappable.empty())
        board.host.ShowWarning(FullPath(name) + UnmappableMessage(text), kFileErrorCaption);
    return true;
}

void SetTextBuffer(DisplayState& display, std::string_view text) {
    size_t n = std::min<size_t>(text.size(), display.TextBuffer.size());
    std::copy_n(text.begin(), n, display.TextBuffer.begin());
    display.TextLength = static_cast<uint32_t>(n);
}

}  // namespace glint
