// SPDX-License-Identifier: MIT
#include "animation_display.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <vector>

#include "text_file.h"

namespace glint {
namespace {

enum class FileError { Missing, Other };

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool Fail(Board& board, const std::string& name, FileError error) {
    board.display.TextLength = 0;
    ReportFileError(board, name, error == FileError::Missing);
    return false;
}

FileError ErrorOf(int err) { return err == ENOENT ? FileError::Missing : FileError::Other; }

// Bytes read (fewer if the file shrank meanwhile); -1 on a read error.
ssize_t ReadAll(int fd, uint8_t* out, size_t size) {
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

bool LoadAnimationFile(Board& board, const std::string& name) {
    const std::string path = board.PathOf(name);
    // Pipes, folders and devices are refused before opening so nothing blocks.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Fail(board, name, ErrorOf(errno));
    if (!S_ISREG(st.st_mode)) return Fail(board, name, FileError::Other);
    Descriptor f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) return Fail(board, name, ErrorOf(errno));
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail(board, name, FileError::Other);
    // The store is the limit; the editor never writes more than 153,600 bytes.
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > kColumnStoreBytes)
        return Fail(board, name, FileError::Other);

    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    const ssize_t got = ReadAll(f.fd, bytes.data(), bytes.size());
    if (got < 0) return Fail(board, name, FileError::Other);
    const size_t length = static_cast<size_t>(got);

    // Byte by byte so an odd last byte replaces only the low half of its word.
    const std::span<uint16_t> words = board.display.ColumnStore.Span(0, (length + 1) / 2);
    for (size_t i = 0; i < length; ++i) {
        uint16_t& w = words[i / 2];
        w = (i % 2 == 0) ? uint16_t((w & 0xFF00) | bytes[i])
                         : uint16_t((w & 0x00FF) | bytes[i] << 8);
    }
    board.display.TextLength = static_cast<uint32_t>(length);
    NoteFileRead(board, name);
    return true;
}

void SetAnimationColours(Board& board) {
    const DisplaySettings& s = board.settings;
    board.SetStripColours(DotStripMain, s.animatecolor_d, s.animatecolor_e, s.animatecolor_b);
}

}  // namespace glint
