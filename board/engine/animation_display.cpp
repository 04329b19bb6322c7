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

// Reads an animation file whole into memory and copies its bytes into the board's column store.
// ReadAnimationFile does the file work and reports only a status, with Descriptor closing the file
// on every return path; LoadAnimationFile adds the user's warning and the board's state. The store
// is written only after a complete, successful read, so a failed load leaves its old words in
// place and just sets TextLength to 0.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Bytes read (fewer if the file shrank meanwhile); -1 on a read error.
ssize_t ReadAll(int fd, uint8_t* out, size_t size) {
    // A single read may return less than asked, so this loops until size bytes are in or read
    // gives 0, the end of the file. A call interrupted by a signal is simply repeated.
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

AnimationFileRead ReadAnimationFile(const std::string& path) {
    AnimationFileRead result;
    const auto fail = [&](AnimationFileStatus status) {
        result.status = status;
        return result;
    };
    const auto errorOf = [](int err) {
        return err == ENOENT ? AnimationFileStatus::Missing : AnimationFileStatus::Other;
    };
    // Pipes, folders and devices are refused before opening so nothing blocks.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(errorOf(errno));
    if (!S_ISREG(st.st_mode)) return fail(AnimationFileStatus::Other);
    Descriptor f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) return fail(errorOf(errno));
    // Checked again on the open file, because the path may have come to name something else since
    // stat. Size and time below come from this second look, so they belong to the file actually
    // read.
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(AnimationFileStatus::Other);
    // The store is the limit; the editor never writes more than 153,600 bytes.
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > kColumnStoreBytes)
        return fail(AnimationFileStatus::TooLarge);
    result.bytes.resize(static_cast<size_t>(st.st_size));
    const ssize_t got = ReadAll(f.fd, result.bytes.data(), result.bytes.size());
    if (got < 0) {
        result.bytes.clear();
        return fail(AnimationFileStatus::Other);
    }
    // Drops the unread tail if the file shrank after fstat, so no zero bytes are passed off as
    // content.
    result.bytes.resize(static_cast<size_t>(got));
    result.modified = st.st_mtim.tv_sec;
    result.status = AnimationFileStatus::Ok;
    return result;
}

bool LoadAnimationFile(Board& board, const std::string& name) {
    const AnimationFileRead read = ReadAnimationFile(board.PathOf(name));
    if (read.status != AnimationFileStatus::Ok) {
        board.display.TextLength = 0;
        ReportFileError(board, name, read.status == AnimationFileStatus::Missing);
        return false;
    }
    const std::vector<uint8_t>& bytes = read.bytes;
    const size_t length = bytes.size();

    // Byte by byte so an odd last byte replaces only the low half of its word.
    const std::span<uint16_t> words = board.display.ColumnStore.Span(0, (length + 1) / 2);
    // Five bytes use three words: bytes 0 and 1 make word 0, and byte 4 fills the low half of word
    // 2, whose high half stays as it was.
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
